/*
 * Shows one of two tweet feeds in a single list, switched by a toggle button and refreshed by
 * pulling the list down. The button's label is the state that decides which feed is on the screen:
 * requests and replies are both matched against it, and each feed has its own responder holding
 * its latest token. A pull opens the strip above the list through handleScroll, a release with the
 * strip open sends the request again, and the next reply from either service closes the strip,
 * even when its rows are discarded as stale.
 */
#include "views/TwitterFeed.h"

#include "skins/Palette.h"
#include "views/RefreshStrip.h"

#include "AppContext.h"
#include "ScreenClass.h"
#include "configs/ClubConfig.h"
#include "renderers/tweetRenderer.h"
#include "services/twittergeneral/TwitterGeneral.h"
#include "services/twitterplayers/TwitterPlayers.h"
#include "valueObjects/ClubConfig1.h"
#include "views/NewsStory.h"

#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

using namespace platform;

TwitterFeed::TwitterFeed(AppContext &context, QWidget *parent)
    : ContentTab(context, QStringLiteral("Twitter"), parent),
      m_twitterGeneral(std::make_unique<TwitterGeneral>(context.services())),
      m_twitterPlayers(std::make_unique<TwitterPlayers>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>()),
      m_getDataResult2(std::make_unique<rpc::CallResponder>())
{
    // The label names the feed a tap switches to; the screen opens on the hashtag feed.
    m_btToggleFeeds = new QToolButton(this);
    m_btToggleFeeds->setObjectName(QStringLiteral("btToggleFeeds"));
    m_btToggleFeeds->setText(PlayersLabel);
    m_btToggleFeeds->setFocusPolicy(Qt::NoFocus);
    m_btToggleFeeds->setStyleSheet(
        palette::sheet(u"QToolButton { color: @text; font-weight: bold; padding: 4px 10px; border: 1px solid "
                       u"@text/90; border-radius: 6px; } QToolButton:pressed { background: @text/40; }"));
    setActionContent({m_btToggleFeeds});
    connect(m_btToggleFeeds, &QToolButton::clicked, this, &TwitterFeed::btToggleFeeds_clickHandler);

    const RefreshStrip strip = RefreshStrip::make(this);
    m_gpRefresh = strip.group;
    m_biRefresh = strip.busy;
    m_liRefresh = strip.label;

    m_lsTwitter = makeList(
        QStringLiteral("lsTwitter"),
        [this, &context] {
            return new tweetRenderer(context, [this](std::any story) { openStory(std::move(story)); });
        },
        tweetRenderer::RowHeight);
    m_biLoading = makeBusyIndicator(false);

    m_subscriptions +=
        onResult(*m_twitterGeneral, [this](const rpc::ResultEvent &e) { twitterGeneral_result(e); });
    m_subscriptions +=
        onResult(*m_twitterPlayers, [this](const rpc::ResultEvent &e) { twitterPlayers_result(e); });
    m_subscriptions += onRelease(*m_lsTwitter, [this] { lsTwitter_mouseUpHandler(); });
    m_subscriptions += onCreationComplete([this] { view1_creationCompleteHandler(); });

    layoutContent();
}

TwitterFeed::~TwitterFeed() = default;

TwitterFeed::Feed TwitterFeed::feedShownBy(const QString &label)
{
    return label == GeneralLabel ? Feed::Players : Feed::Hashtag;
}

// A position of -12.7 gives 12, -0.5 gives 0 and -55 gives the maximum of 40. The negated test
// also sends NaN to 0, and the limit is applied before the cast so that a huge pull cannot
// overflow int.
int TwitterFeed::stripHeightFor(double scrollPosition)
{
    if (!(scrollPosition < 0))
        return 0;
    return int(std::min<double>(MaxStripHeight, std::floor(-scrollPosition)));
}

rpc::CallResponder &TwitterFeed::holder(Feed feed) const
{
    return feed == Feed::Hashtag ? *m_getDataResult : *m_getDataResult2;
}

void TwitterFeed::view1_creationCompleteHandler()
{
    getData();
    showBusy(*m_biLoading);
}

void TwitterFeed::getData()
{
    // Only the scroll position moves the strip: another property of the list changing in
    // mid-pull must not close it.
    if (!m_scrollSubscription.isActive()) {
        m_scrollSubscription =
            listenProperty(m_lsTwitter->scroller(), ui::ListScroller::VerticalScrollPosition,
                           [this](const PropertyChangeEvent &e) { handleScroll(e); });
    }
    // Called from a toggle, this still sees the old label, which names the feed to switch to:
    // "Players" requests the players' feed. On the first call the label is "Players" too, but no
    // hashtag token exists yet, so the hashtag feed is requested.
    const bool general = m_btToggleFeeds->text() == GeneralLabel || !m_getDataResult->token();
    request(general ? Feed::Hashtag : Feed::Players);
}

void TwitterFeed::request(Feed feed)
{
    const std::shared_ptr<ClubConfig1> config = m_context.clubConfig.theConfig;
    if (!config)
        return;
    if (feed == Feed::Hashtag)
        m_getDataResult->token(m_twitterGeneral->getData(config->twitterHashtag().value_or(QString())));
    else
        m_getDataResult2->token(m_twitterPlayers->getData(config->twitterPlayerList().value_or(QString())));
}

void TwitterFeed::btToggleFeeds_clickHandler()
{
    showBusy(*m_biLoading);
    m_lsTwitter->hide();
    // This has to run before the label changes, because getData reads the label as the feed to
    // fetch; feedShownBy then maps the new label to that same feed. From "Players", the players'
    // feed is requested and the label becomes "General".
    getData();
    m_btToggleFeeds->setText(m_btToggleFeeds->text() == GeneralLabel ? PlayersLabel : GeneralLabel);
}

bool TwitterFeed::isAwaitedReply(Feed feed, const rpc::AsyncTokenPtr &token) const
{
    return feed == feedShownBy(m_btToggleFeeds->text()) && holder(feed).isLatest(token);
}

void TwitterFeed::twitter_resultHandler(const rpc::ResultEvent &event, Feed feed)
{
    // Any reply ends a refresh.
    updateReleaseBox(false);
    // _refreshing is set only while the strip has height, and handleScroll leaves the strip alone
    // until it is cleared, so a height of 0 means no refresh is running.
    if (m_stripHeight > 0) {
        _refreshing = false;
        setStrip(0, false);
    }
    // After a toggle, a stale reply leaves the list hidden and the busy indicator on until the
    // awaited one arrives.
    if (!isAwaitedReply(feed, event.token()))
        return;
    m_theListSource = deliveredRows(holder(feed));
    m_lsTwitter->setDataProvider(m_theListSource);
    m_biLoading->hide();
    m_lsTwitter->show();
}

void TwitterFeed::handleScroll(const PropertyChangeEvent &event)
{
    // Scrolling back to 0 after the release would otherwise close the strip before the reply.
    if (_refreshing)
        return;
    const double position = event.newValue().number().value_or(0);
    if (position < 0)
        setStrip(stripHeightFor(position), true);
    else
        setStrip(0, false);
}

void TwitterFeed::lsTwitter_mouseUpHandler()
{
    // The height alone decides, so each release during a refresh sends one more request.
    if (m_stripHeight <= 0)
        return;
    _refreshing = true;
    updateReleaseBox(true);
    request(feedShownBy(m_btToggleFeeds->text()));
}

void TwitterFeed::updateReleaseBox(bool busy)
{
    m_biRefresh->setIncludeInLayout(busy);
    m_biRefresh->setVisible(busy);
}

void TwitterFeed::setStrip(int height, bool inLayout)
{
    // Past the maximum height, further pulling gives the same 40, so no new layout is done.
    if (height == m_stripHeight && inLayout == m_stripInLayout)
        return;
    m_stripHeight = height;
    m_stripInLayout = inLayout;
    layoutContent();
}

void TwitterFeed::openStory(std::any item)
{
    if (navigator())
        navigator()->pushView(screenClass<NewsStory>(m_context), std::move(item));
}

void TwitterFeed::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    layoutContent();
}

void TwitterFeed::layoutContent()
{
    const int top = 4;
    m_gpRefresh->setGeometry(0, top, width(), m_stripHeight);
    m_gpRefresh->setVisible(m_stripInLayout && m_stripHeight > 0);
    // In a view 400 high, a strip of 40 puts the list at 44 with height 356; the max keeps a very
    // small view from giving a negative height.
    const int listTop = top + m_stripHeight;
    m_lsTwitter->setGeometry(0, listTop, width(), std::max(0, height() - listTop));
    placeBusyIndicator(*m_biLoading);
}
