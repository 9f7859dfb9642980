#include "views/MatchDay.h"

#include "skins/Palette.h"
#include "valueObjects/ClubConfig1.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/web/StageWebView.h"
#include "platform/web/WebAddress.h"

#include <QToolButton>

using namespace platform;

namespace {

QToolButton *feedButton(const QString &label, const char16_t *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Light on the dark action bar, like its title.
    button->setStyleSheet(
        palette::sheet(u"QToolButton { color: @text; font-weight: bold; padding: 4px 8px; "
                       u"border: 1px solid @text/110; border-radius: 4px; background: transparent; }"
                       u"QToolButton:hover { background: @text/40; }"
                       u"QToolButton:pressed { background: @text/80; }"));
    return button;
}

} // namespace

MatchDay::MatchDay(AppContext &context, QWidget *parent) : WebPageTab(context, parent)
{
    setTitle(Title);
    m_btLiveScores = feedButton(LiveScoresLabel, u"btLiveScores", this);
    m_btLiveTable = feedButton(LiveTableLabel, u"btLiveTable", this);
    setActionContent({m_btLiveScores, m_btLiveTable});
    connect(m_btLiveScores, &QToolButton::clicked, this,
            [this] { btToggleFeeds_clickHandler(m_btLiveScores); });
    connect(m_btLiveTable, &QToolButton::clicked, this,
            [this] { btToggleFeeds_clickHandler(m_btLiveTable); });
}

std::optional<QString> MatchDay::firstPage() const
{
    const auto cfg = config();
    return cfg ? cfg->liveScoresUrl() : std::nullopt;
}

void MatchDay::webViewMade(web::StageWebView &view)
{
    m_subscriptions += listen<web::CompleteEvent>(view, [this](const web::CompleteEvent &) { loadedPage(); });
}

void MatchDay::btToggleFeeds_clickHandler(const QToolButton *button)
{
    web::StageWebView *view = webView();
    if (!view)
        return;
    const auto cfg = config();
    const std::optional<QString> target =
        !cfg ? std::nullopt : (button == m_btLiveScores ? cfg->liveScoresUrl() : cfg->liveTableUrl());
    // The page shown, or on its way, stays as it is. Not the shown address alone: that stays the
    // old page's until a slow page arrives, and a press for the old page meanwhile must still win.
    if (view->requestedLocation() == target.value_or(QString()))
        return;
    // An address the web view would refuse loads nothing: hiding the view for it would leave the
    // busy indicator showing for good.
    if (!target || !web::isSafeWebAddress(web::webAddressFromText(*target)))
        return;
    if (const QRect placed = view->viewPort(); !placed.isEmpty())
        m_tempViewport = placed;
    biLoading()->show();
    view->setViewPort(QRect());
    view->loadURL(*target);
}

void MatchDay::loadedPage()
{
    // Placed again by the rule, not from the saved rectangle: that one is stale after a resize,
    // and the rule gives the same rectangle whenever nothing changed.
    if (m_tempViewport)
        resizeWebView();
}
