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
}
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

    explicit Corvane(AppContext &context, QWidget *parent = nullptr);
    ~Corvane() override;

    // The program: settings, the platform services, the window, the event loop.
    static int main(int argc, char **argv);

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

protected:
    void initializeHandler();
    void creationCompleteHandler();
    void clubConf_resultHandler(const platform::rpc::ResultEvent &event);
    void clubConf_faultHandler(const platform::rpc::FaultEvent &event);
    void tabsChangedHandler();
    // Push start; registers the device and opens stories from push messages.
    virtual void doGCMInit();

private:
    [[nodiscard]] skinnedTVNAWithAds *theSkin() const;
    void showNoConnection();

    AppContext &m_context;
    std::unique_ptr<LiveClubConfig> m_clubConf;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    int m_toolBarColour = 0;
    bool m_hasLoaded = false;
    std::optional<StoryLink> m_AutoLoaditem;
    QIcon m_podcastIcon;
    platform::Subscriptions m_subscriptions;
};
