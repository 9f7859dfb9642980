/*
 * Drives a native web view through events of the screen and its frame. Creation completing makes
 * the view and starts its first load; after that, layout passes, activation and failed loads all
 * lead to resizeWebView(), the one place that computes a visible rectangle. Deactivation only
 * empties the rectangle, while selecting a different kind of screen disposes of the view, after
 * which the null m_webView turns later placements into no-ops.
 */
#include "views/WebPageTab.h"

#include "AppContext.h"
#include "configs/ClubConfig.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

using namespace platform;

WebPageTab::WebPageTab(AppContext &context, QWidget *parent)
    : ui::View(parent), m_context(context), m_loadingLayer(new QWidget(this)),
      m_biLoading(new ui::BusyIndicator(m_loadingLayer))
{
    // The indicator sits in a layer of its own: showing or hiding it must not start a layout pass
    // of the screen, which would place the web view again while a load keeps it hidden.
    m_loadingLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_biLoading->setObjectName(QStringLiteral("biLoading"));
    m_biLoading->resize(m_biLoading->sizeHint());
    m_biLoading->hide();

    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { view1_creationCompleteHandler(); });
    m_subscriptions +=
        listen<ui::UpdateCompleteEvent>(*this, [this](const ui::UpdateCompleteEvent &) { resizeWebView(); });
    // A native view lies over everything: it must not float over another tab.
    m_subscriptions += listen<ui::ViewDeactivateEvent>(*this, [this](const ui::ViewDeactivateEvent &) {
        if (m_webView)
            m_webView->setViewPort(QRect());
    });
    m_subscriptions +=
        listen<ui::ViewActivateEvent>(*this, [this](const ui::ViewActivateEvent &) { resizeWebView(); });
}

// Defaulted here, where StageWebView is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
WebPageTab::~WebPageTab() = default;

std::shared_ptr<ClubConfig1> WebPageTab::config() const
{
    return m_context.clubConfig.theConfig;
}

QRect WebPageTab::webViewRect(int actionBarHeight, int tabBarHeight, int tabbedAreaHeight,
                              int stageWidthPixels, double scaleFactor)
{
    const int b = int(tabBarHeight * scaleFactor);
    // b is already whole, so c equals y + b and the bottom edge lands on t - b. With bars of 45
    // and 51, an area of 800 and a factor of 1.5: b = 76, c = 143, t = 1200, y = 67, height 1057,
    // bottom 1124 = 1200 - 76.
    const int c = int(actionBarHeight * scaleFactor + b);
    const int t = int(tabbedAreaHeight * scaleFactor);
    const int y = int(actionBarHeight * scaleFactor);
    return {0, y, stageWidthPixels, std::max(0, t - c)};
}

void WebPageTab::view1_creationCompleteHandler()
{
    m_theParent = parentApplication();
    if (m_theParent) {
        m_scaleFactor = m_theParent->densityScale();
        m_subscriptions +=
            listen<ui::ResizeEvent>(*m_theParent, [this](const ui::ResizeEvent &) { view1_resizeHandler(); });
    }
    if (!web::StageWebView::isSupported(m_context.webViews))
        return;
    m_webView = std::make_unique<web::StageWebView>(*m_context.webViews);
    resizeWebView();
    m_subscriptions +=
        listen<web::LoadErrorEvent>(*m_webView, [this](const web::LoadErrorEvent &) { loadFailed(); });
    // Comes before loadURL() so that a subclass's listeners are in place when the first load
    // starts.
    webViewMade(*m_webView);
    m_webView->setStage(window());
    // Only an http or https address loads; an empty or missing one loads nothing.
    if (const std::optional<QString> url = firstPage())
        m_webView->loadURL(*url);
    if (m_theParent) {
        m_tabSubscription = listen<ui::IndexChangeEvent>(
            *m_theParent, [this](const ui::IndexChangeEvent &) { changedTab(); });
    }
}

void WebPageTab::resizeWebView()
{
    if (!m_webView || !m_theParent || !navigator())
        return;
    // Layout passes can also finish while another tab shows; without this check they would undo
    // the emptied rectangle.
    if (!isActive()) {
        m_webView->setViewPort(QRect());
        return;
    }
    // Widget widths are in layout units: 480 at a ratio of 2 gives 960 device pixels.
    const int stageWidth = int(window()->width() * window()->devicePixelRatioF());
    m_webView->setViewPort(webViewRect(navigator()->actionBar()->height(), m_theParent->tabBar()->height(),
                                       m_theParent->tabbedAreaHeight(), stageWidth, m_scaleFactor));
}

void WebPageTab::view1_resizeHandler()
{
    invalidateLayout();
}

void WebPageTab::changedTab()
{
    ui::ViewNavigator *selected = m_theParent ? m_theParent->selectedNavigator() : nullptr;
    ui::View *active = selected ? selected->activeView() : nullptr;
    // Compares exact classes, not instances, so another screen of the same class keeps the web
    // view. No selected navigator or active view counts as a change.
    if (active && active->metaObject() == metaObject())
        return;
    m_tabSubscription.reset();
    disposeWebView();
}

void WebPageTab::disposeWebView()
{
    if (m_webView) {
        m_webView->dispose();
        m_webView.reset();
    }
}

void WebPageTab::loadFailed()
{
    m_biLoading->hide();
    resizeWebView();
}

void WebPageTab::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    // No layout manages the layer, so it is sized by hand; covering the whole view lets the
    // indicator be centred in the view's own coordinates.
    m_loadingLayer->setGeometry(rect());
    m_biLoading->move((width() - m_biLoading->width()) / 2, (height() - m_biLoading->height()) / 2);
}
