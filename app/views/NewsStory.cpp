/*
 * Shows a single web page in a native web view laid below the action bar, titled from the data the
 * screen was pushed with. The web view is made and loaded once creation is complete, and exists
 * only where the platform supports one, so the handlers test for it before use. Its rectangle is
 * not managed by the widget layout: it is worked out again after each layout update and on
 * activation, and emptied on deactivation. Closing, by button or back key, disposes of the web
 * view first and then pops the screen.
 */
#include "views/NewsStory.h"

#include "AppContext.h"
#include "StoryLink.h"
#include "valueObjects/Item.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/BuiltInImage.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QToolButton>

using namespace platform;

namespace {

QToolButton *actionButton(const char16_t *image, const char16_t *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setIcon(platform::ui::builtInIcon(QStringLiteral(":/buttons/") + QString::fromUtf16(image)));
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

NewsStory::NewsStory(AppContext &context, QWidget *parent) : ui::View(parent), m_context(context)
{
    setTitle(InitialTitle);
    m_btPrevPage = actionButton(u"prev.png", u"btPrevPage", this);
    m_btNextPage = actionButton(u"next.png", u"btNextPage", this);
    m_button1 = actionButton(u"close.png", u"button1", this);
    m_btPrevPage->setToolTip(QStringLiteral("Back"));
    m_btNextPage->setToolTip(QStringLiteral("Forward"));
    m_button1->setToolTip(QStringLiteral("Close"));
    // Nothing to step through before the page has reported where it is.
    m_btPrevPage->setEnabled(false);
    m_btNextPage->setEnabled(false);
    setActionContent({m_btPrevPage, m_btNextPage, m_button1});

    connect(m_btPrevPage, &QToolButton::clicked, this, &NewsStory::btPrevPage_clickHandler);
    connect(m_btNextPage, &QToolButton::clicked, this, &NewsStory::btNextPage_clickHandler);
    connect(m_button1, &QToolButton::clicked, this, &NewsStory::button1_clickHandler);

    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { view1_creationCompleteHandler(); });
    // This is where a resize of the application takes effect: view1_resizeHandler only invalidates
    // the layout, and the update that follows places the web view.
    m_subscriptions +=
        listen<ui::UpdateCompleteEvent>(*this, [this](const ui::UpdateCompleteEvent &) { resizeWebView(); });
    m_subscriptions += listen<ui::BackKeyPressedEvent>(
        *this, [this](const ui::BackKeyPressedEvent &e) { view1_backKeyPressedHandler(e); });
    // A native view lies over everything: it must not float over another tab or a screen
    // pushed above this one.
    m_subscriptions += listen<ui::ViewDeactivateEvent>(*this, [this](const ui::ViewDeactivateEvent &) {
        if (m_webView)
            m_webView->setViewPort(QRect());
    });
    m_subscriptions +=
        listen<ui::ViewActivateEvent>(*this, [this](const ui::ViewActivateEvent &) { resizeWebView(); });
}

NewsStory::~NewsStory() = default;

// Tries each form the data can take, since any_cast matches the exact stored type and would not
// turn a record pointer into an Item pointer. Other data, or a null pointer, gives a story with
// neither title nor link.
NewsStory::Story NewsStory::story() const
{
    const std::any &d = data();
    if (const auto *link = std::any_cast<StoryLink>(&d))
        return {link->title, link->link};
    std::shared_ptr<Item> item;
    if (const auto *typed = std::any_cast<std::shared_ptr<Item>>(&d))
        item = *typed;
    else if (const auto *record = std::any_cast<RecordPtr>(&d))
        item = std::dynamic_pointer_cast<Item>(*record);
    if (item)
        return {item->title(), item->link()};
    return {};
}

// Both edges are scaled and cut to whole pixels before the height is taken. With a bar of 50, a
// tabbed area of 400 and a scale of 1.5, the top is 75, the bottom 600 and the height 525. The
// width is already in device pixels and is not scaled. An area ending above the bar's lower edge
// gives height 0.
QRect NewsStory::webViewRect(int actionBarHeight, int tabbedAreaHeight, int stageWidthPixels,
                             double scaleFactor)
{
    const int top = int(actionBarHeight * scaleFactor);
    const int bottom = int(tabbedAreaHeight * scaleFactor);
    return {0, top, stageWidthPixels, std::max(0, bottom - top)};
}

void NewsStory::view1_creationCompleteHandler()
{
    m_theParent = parentApplication();
    if (m_theParent) {
        // The cast to double keeps the fraction: 240 over 160 gives 1.5, where integer division
        // would give 1.
        m_scaleFactor =
            m_theParent->runtimeDPI() / double(ui::TabbedViewNavigatorApplication::applicationDPI());
        m_subscriptions +=
            listen<ui::ResizeEvent>(*m_theParent, [this](const ui::ResizeEvent &) { view1_resizeHandler(); });
    }
    const Story s = story();
    setTitle(s.title.value_or(QString()));
    // Without web view support the screen keeps its title and close button, and both history
    // buttons stay disabled.
    if (!web::StageWebView::isSupported(m_context.webViews))
        return;
    m_webView = std::make_unique<web::StageWebView>(*m_context.webViews);
    resizeWebView();
    m_webView->setStage(window());
    // Subscribed before loadURL, so that a location change during the first load also reaches the
    // history buttons.
    m_webSubscription = listen<web::LocationChangeEvent>(
        *m_webView, [this](const web::LocationChangeEvent &) { locationChangedHandler(); });
    m_webView->loadURL(s.link.value_or(QString()));
}

void NewsStory::resizeWebView()
{
    if (!m_webView || !m_theParent || !navigator())
        return;
    // Layout updates can also arrive while the screen is inactive; placing the view then would
    // bring it back over whatever is showing.
    if (!isActive()) {
        m_webView->setViewPort(QRect());
        return;
    }
    // The window's width is in logical pixels: 400 at a ratio of 2 becomes 800 device pixels, the
    // unit webViewRect expects.
    const int stageWidth = int(window()->width() * window()->devicePixelRatioF());
    m_webView->setViewPort(webViewRect(navigator()->actionBar()->height(), m_theParent->tabbedAreaHeight(),
                                       stageWidth, m_scaleFactor));
}

void NewsStory::view1_resizeHandler()
{
    invalidateLayout();
}

void NewsStory::locationChangedHandler()
{
    if (!m_webView)
        return;
    m_btPrevPage->setEnabled(m_webView->isHistoryBackEnabled());
    m_btNextPage->setEnabled(m_webView->isHistoryForwardEnabled());
}

void NewsStory::btPrevPage_clickHandler()
{
    if (m_webView)
        m_webView->historyBack();
}

void NewsStory::btNextPage_clickHandler()
{
    if (m_webView)
        m_webView->historyForward();
}

void NewsStory::button1_clickHandler()
{
    // Disposed of before the pop, so that the native page does not stay on top while the screen
    // slides away. With the pointer reset, a later layout update finds no web view and returns.
    if (m_webView) {
        m_webView->dispose();
        m_webView.reset();
    }
    if (navigator())
        navigator()->popView(ui::ViewTransition::Slide);
}

void NewsStory::view1_backKeyPressedHandler(const ui::BackKeyPressedEvent &event)
{
    // The close handler pops the screen itself, so the default back action is cancelled to avoid a
    // second pop.
    event.preventDefault();
    button1_clickHandler();
}
