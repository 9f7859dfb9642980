#include "views/CorvaneForums.h"

#include "valueObjects/ClubConfig1.h"

#include "platform/ui/BuiltInImage.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QToolButton>

using namespace platform;

namespace {

QToolButton *historyButton(const char16_t *image, const char16_t *name, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setIcon(platform::ui::builtInIcon(QStringLiteral(":/buttons/") + QString::fromUtf16(image)));
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

} // namespace

CorvaneForums::CorvaneForums(AppContext &context, QWidget *parent) : WebPageTab(context, parent)
{
    // The club's own name for its forum where the configuration gives one.
    const auto cfg = config();
    const std::optional<QString> forumTitle = cfg ? cfg->forumTitle() : std::nullopt;
    setTitle(forumTitle && !forumTitle->trimmed().isEmpty() ? forumTitle->trimmed() : DefaultTitle);

    m_btPrevPage = historyButton(u"prev.png", u"btPrevPage", QStringLiteral("Back"), this);
    m_btNextPage = historyButton(u"next.png", u"btNextPage", QStringLiteral("Forward"), this);
    // Nothing to step through before the page has reported where it is.
    m_btPrevPage->setEnabled(false);
    m_btNextPage->setEnabled(false);
    setActionContent({m_btPrevPage, m_btNextPage});
    connect(m_btPrevPage, &QToolButton::clicked, this, &CorvaneForums::btPrevPage_clickHandler);
    connect(m_btNextPage, &QToolButton::clicked, this, &CorvaneForums::btNextPage_clickHandler);

    m_subscriptions += listen<ui::BackKeyPressedEvent>(
        *this, [this](const ui::BackKeyPressedEvent &e) { view1_backKeyPressedHandler(e); });
}

std::optional<QString> CorvaneForums::firstPage() const
{
    const auto cfg = config();
    return cfg ? cfg->forumUrl() : std::nullopt;
}

void CorvaneForums::webViewMade(web::StageWebView &view)
{
    // Under the page: seen only while the page is not placed, and only until the first page is
    // there (or failed, see WebPageTab::loadFailed).
    biLoading()->show();
    m_subscriptions += listen<web::LocationChangeEvent>(
        view, [this](const web::LocationChangeEvent &) { locationChangedHandler(); });
    m_subscriptions +=
        listen<web::CompleteEvent>(view, [this](const web::CompleteEvent &) { biLoading()->hide(); });
}

void CorvaneForums::locationChangedHandler()
{
    if (!webView())
        return;
    m_btPrevPage->setEnabled(webView()->isHistoryBackEnabled());
    m_btNextPage->setEnabled(webView()->isHistoryForwardEnabled());
}

void CorvaneForums::btPrevPage_clickHandler()
{
    if (webView())
        webView()->historyBack();
}

void CorvaneForums::btNextPage_clickHandler()
{
    if (webView())
        webView()->historyForward();
}

void CorvaneForums::button1_clickHandler()
{
    disposeWebView();
    biLoading()->hide();
    ui::ViewNavigator *nav = navigator();
    if (!nav)
        return;
    nav->popView(ui::ViewTransition::Slide);
    // The forum is its tab's only screen: popping it would leave the tab blank. Its navigator
    // makes the first screen afresh, which loads the forum page again.
    if (nav->length() == 0 && !nav->firstViewClass().isNull())
        nav->pushView(nav->firstViewClass(), {}, ui::ViewTransition::None);
}

void CorvaneForums::view1_backKeyPressedHandler(const ui::BackKeyPressedEvent &event)
{
    // The back key closes the screen; only btPrevPage steps back through the pages.
    event.preventDefault();
    button1_clickHandler();
}
