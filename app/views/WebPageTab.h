#pragma once
// What the forum and match-day screens share: one web view laid between the screen's action
// bar and the frame's tab bar, placed again after every layout pass and window resize, and
// disposed of when another tab is selected. A busy indicator lies under it; a failed load ends it.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class ClubConfig1;
struct AppContext;

namespace platform::ui {
class BusyIndicator;
}
namespace platform::web {
class StageWebView;
}

class WebPageTab : public platform::ui::View {
    Q_OBJECT
public:
    ~WebPageTab() override;

    [[nodiscard]] platform::web::StageWebView *webView() const { return m_webView.get(); }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] platform::ui::TabbedViewNavigatorApplication *theParent() const { return m_theParent; }
    [[nodiscard]] double scaleFactor() const { return m_scaleFactor; }

    // The placement rule, in device pixels with s the density scale: x 0, y the whole part of
    // (action bar × s), the stage's width, down to the top of the tab bar. Whole parts are taken
    // so that the view meets the tab bar exactly; the height is never negative.
    [[nodiscard]] static QRect webViewRect(int actionBarHeight, int tabBarHeight, int tabbedAreaHeight,
                                           int stageWidthPixels, double scaleFactor);

protected:
    explicit WebPageTab(AppContext &context, QWidget *parent = nullptr);

    // Makes the web view, places it, attaches it and loads `url`, where the platform has one.
    void view1_creationCompleteHandler();
    void resizeWebView();
    void view1_resizeHandler();
    void changedTab();
    void disposeWebView();
    // A load failed: nothing more comes of it, so the busy indicator goes and the view is placed
    // again, showing whatever the engine left there.
    void loadFailed();

    // The configured page loaded at creation.
    [[nodiscard]] virtual std::optional<QString> firstPage() const = 0;
    // The web view has just been made, before its first load: listen to what the screen needs.
    virtual void webViewMade(platform::web::StageWebView &) {}

    [[nodiscard]] std::shared_ptr<ClubConfig1> config() const;

    void resizeEvent(QResizeEvent *e) override;

    AppContext &m_context;

private:
    QPointer<platform::ui::TabbedViewNavigatorApplication> m_theParent;
    double m_scaleFactor = 1;
    std::unique_ptr<platform::web::StageWebView> m_webView;
    QWidget *m_loadingLayer;
    platform::ui::BusyIndicator *m_biLoading;
    platform::Subscriptions m_subscriptions;
    platform::Subscription m_tabSubscription;
};
