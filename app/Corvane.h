#pragma once
// The application class: the tabbed window and its start-up sequence. It asks the content
// server for the club configuration once, and when it arrives enables input, colours the tab
// bar, starts the skin, adds the podcasts tab when the club has podcasts, and starts the
// news-source table, push handling and analytics. A failed request leaves the app disabled
// behind a no-connection alert.

#include "AppContext.h"
#include "StoryLink.h"

#include "platform/rpc/AsyncToken.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"

#include <QIcon>

#include <memory>
#include <optional>

namespace platform::rpc {
class CallResponder;
class HttpClient;
} // namespace platform::rpc
namespace platform::extensions {
class InvokeEvent;
class PushClient;
class PushErrorEvent;
class PushMessageEvent;
} // namespace platform::extensions
namespace platform::ui {
class ViewNavigator;
}
class LiveClubConfig;
class skinnedTVNAWithAds;

class Corvane : public platform::ui::TabbedViewNavigatorApplication {
    Q_OBJECT
public:
    static inline const QString NoConnectionText =
        QStringLiteral("Unable to connect to the server. Please check that you have an internet connection.");
    static inline const QString NoConnectionTitle = QStringLiteral("No connection");

    explicit Corvane(AppContext &context, QWidget *parent = nullptr,
                     platform::ui::FrameOptions frame = platform::ui::FrameOptions());
    ~Corvane() override;

    // The program: settings, the platform services, the window, the event loop.
    static int main(int argc, char **argv);
    // The app's own typeface (built-in Roboto) for every text; once, before the first window.
    static void addFonts();
    // Begins, on other threads, work the first frame of a window of this size will need, so that
    // it runs while the fonts are added and the window is built.
    static void prepareFirstFrame(const QSize &windowSize);

    [[nodiscard]] AppContext &context() const { return m_context; }

    // Receivers of the configuration service's events.
    void clubConf_result(const platform::rpc::ResultEvent &event) { clubConf_resultHandler(event); }
    void clubConf_fault(const platform::rpc::FaultEvent &event) { clubConf_faultHandler(event); }

    // The news tab's navigator, tab index 0.
    platform::ui::ViewNavigator *theNewsViewNav = nullptr;

    [[nodiscard]] int toolBarColour() const { return m_toolBarColour; }
    [[nodiscard]] bool hasLoaded() const { return m_hasLoaded; }
    [[nodiscard]] const std::optional<StoryLink> &AutoLoaditem() const { return m_AutoLoaditem; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult() const { return *m_getDataResult; }

    // Push handling (PushHandling.cpp). Opens the story at once when the window is complete,
    // else leaves it waiting for creation complete; a link that is not http(s) opens nothing.
    void processMessage(const std::optional<QString> &link, const std::optional<QString> &title);
    void registerDeviceToClub(const QString &regId, int clubId);
    void unregisterDeviceFromClub(const QString &regId);
    // The push client, made by push start; nullptr before it and without push.
    [[nodiscard]] platform::extensions::PushClient *pushClient() const { return _ex.get(); }

protected:
    void initializeHandler();
    void creationCompleteHandler();
    void clubConf_resultHandler(const platform::rpc::ResultEvent &event);
    void clubConf_faultHandler(const platform::rpc::FaultEvent &event);
    void tabsChangedHandler();
    // Push start; registers the device and opens stories from push messages.
    virtual void doGCMInit();
    void onMessage(const platform::extensions::PushMessageEvent &event);
    void onRegistered();
    void onUnregistered();
    void onInvoke(const platform::extensions::InvokeEvent &event);
    void onPushError(const platform::extensions::PushErrorEvent &event);

private:
    [[nodiscard]] skinnedTVNAWithAds *theSkin() const;
    void showNoConnection();

    AppContext &m_context;
    std::unique_ptr<LiveClubConfig> m_clubConf;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    int m_toolBarColour = 0;
    bool m_hasLoaded = false;
    std::optional<StoryLink> m_AutoLoaditem;

    std::unique_ptr<platform::extensions::PushClient> _ex;
    std::unique_ptr<platform::rpc::HttpClient> m_pushPosts;
    // The id last reported registered: the client's own is empty once it is unregistered.
    QString m_registeredId;
    platform::Subscriptions m_pushSubscriptions;
    platform::Subscription m_invokeSubscription;

    platform::Subscriptions m_subscriptions;
};
