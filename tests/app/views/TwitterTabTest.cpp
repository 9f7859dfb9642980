/*
 * Runs the Twitter tab in a started app against a loopback server and checks what it requests and
 * what the list, the waiting indicator and the pull strip show. Replies are registered before the
 * tab opens, because opening it sends the first request; helpers then toggle, pull and release.
 * Holding, delaying or failing replies fixes the order in which they arrive, since the list may
 * change only with the latest request of the feed on the screen. A second fixture follows a tap on
 * a row through its call-out to the story view.
 */
#include "app/TweetFeeds.h"
#include "configs/ClubConfig.h"
#include "platform/ui/UrlImage.h"
#include "renderers/tweetRenderer.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "views/NewsStory.h"
#include "views/TwitterFeed.h"

#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/CallOut.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace testsupport;
using platform::Value;

namespace {

constexpr int TwitterTabIndex = 3;

class TwitterTab : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        server.respond(NewsPath, newsFeedXml({}));
        // Three rows for the hashtag feed and two for the players' feed, so a row count alone
        // tells which one is shown.
        server.respond(SearchPath, plainFeed(QStringLiteral("tag "), 3));
        server.respond(ListPath, plainFeed(QStringLiteral("player "), 2));
    }

    platform::ui::ViewNavigator &nav() { return *app->navigatorAt(TwitterTabIndex); }
    // Null while the tab shows another screen or none, so waits test it before using it.
    TwitterFeed *twitter() { return qobject_cast<TwitterFeed *>(nav().activeView()); }

    // Starts the app, waits for the configuration, and shows the Twitter tab.
    TwitterFeed &open()
    {
        startApp();
        // The first request is built from the configuration, so the tab is not opened before that
        // has been loaded.
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->setSelectedIndex(TwitterTabIndex);
        // The view must exist as soon as the tab is selected; only its completion is waited for.
        EXPECT_NE(twitter(), nullptr);
        EXPECT_TRUE(waitFor([this] { return twitter() && twitter()->isCreationComplete(); }));
        return *twitter();
    }
    // Waits for rows, so it suits only replies that are answered. Tests with a held, delayed or
    // failed first reply use open().
    TwitterFeed &openWithList(int rows = 3)
    {
        TwitterFeed &view = open();
        EXPECT_TRUE(waitFor([&] { return view.lsTwitter()->length() == rows; }));
        return view;
    }

    // The server keeps the reply back until release() is called for the path, and heldCount()
    // shows how many requests are waiting for it.
    static void hold(LoopbackServer &s, const QString &path, QByteArray body)
    {
        LoopbackServer::Reply reply;
        reply.body = std::move(body);
        reply.mode = LoopbackServer::Mode::Hold;
        s.setReply(path, reply);
    }
    // Reports a scroll position to the view without scrolling the list. A negative position means
    // the list is pulled down past its top: -30 opens a strip of 30. The property can be replaced
    // to send a change that is not a scroll.
    static void pull(TwitterFeed &view, double position,
                     const QString &property = QStringLiteral("verticalScrollPosition"))
    {
        view.lsTwitter()->scroller().dispatchEvent(platform::PropertyChangeEvent::update(
            &view.lsTwitter()->scroller(), property, Value(0.0), Value(position)));
    }
    // The end of a pull. If the strip is open, this is what sends the refresh.
    static void release(TwitterFeed &view) { view.lsTwitter()->dispatchEvent(platform::ui::MouseUpEvent()); }
    static void toggle(TwitterFeed &view) { QTest::mouseClick(view.btToggleFeeds(), Qt::LeftButton); }
    // An empty text when the list has no provider yet, or when the first tweet has no title.
    static QString firstText(TwitterFeed &view)
    {
        const auto tweet = std::dynamic_pointer_cast<TwitterPlayerItem>(
            view.lsTwitter()->dataProvider() ? view.lsTwitter()->dataProvider()->getItemAt(0).record()
                                             : nullptr);
        return tweet ? tweet->title().value_or(QString()) : QString();
    }
    // Waits until a reply, whatever it changes on the list, has reached the screen: an open
    // strip that no pull or release keeps open is closed by any reply.
    bool replyArrives(TwitterFeed &view, const std::function<void()> &send)
    {
        // Must come before the reply is sent, as the closing strip is the signal waited for.
        // Without it, a reply that rightly changes nothing on the list would leave nothing to wait
        // for.
        pull(view, -10);
        EXPECT_EQ(view.stripHeight(), 10);
        send();
        return waitFor([&] { return view.stripHeight() == 0; });
    }
};

TEST_F(TwitterTab, FirstRequestSendsTheHashtagPercentEncodedAndShowsIt)
{
    server.respond(ConfigPath,
                   clubConfigXmlWithout({QStringLiteral("twitterHashtag")},
                                        "<twitterHashtag>#HarbourFC &amp; friends</twitterHashtag>"));
    TwitterFeed &view = openWithList();
    EXPECT_EQ(view.title(), u"Twitter");
    EXPECT_EQ(view.btToggleFeeds()->text(), u"Players");
    EXPECT_EQ(view.actionContent(), QList<QWidget *>{view.btToggleFeeds()});
    const auto requests = server.requests(SearchPath);
    ASSERT_EQ(requests.size(), 1);
    // In the XML the tag reads "#HarbourFC & friends". Sent raw, "#" would begin a fragment and
    // "&" a second argument, so they travel as %23 and %26, and the blanks as %20.
    EXPECT_EQ(requests.first().rawTarget, "/tweetledee/searchrss.php?q=%23HarbourFC%20%26%20friends");
    EXPECT_EQ(server.requestCount(ListPath), 0);
    // isHidden() asks for the widget's own state, whereas isVisible() also depends on its parents.
    EXPECT_TRUE(view.biLoading()->isHidden());
    EXPECT_FALSE(view.lsTwitter()->isHidden());
    EXPECT_EQ(firstText(view), u"tag 0");
}

TEST_F(TwitterTab, ToggleRequestsTheOtherFeedAndFlipsTheLabelBothWays)
{
    TwitterFeed &view = openWithList();
    hold(server, ListPath, plainFeed(QStringLiteral("player "), 2));
    toggle(view);
    // The label names the feed that the next tap brings, not the one on the screen.
    EXPECT_EQ(view.btToggleFeeds()->text(), u"General");
    EXPECT_FALSE(view.biLoading()->isHidden());
    // The old rows disappear at the tap, not when the reply comes.
    EXPECT_TRUE(view.lsTwitter()->isHidden());
    ASSERT_TRUE(waitFor([&] { return server.heldCount(ListPath) == 1; }));
    EXPECT_EQ(server.requests(ListPath).first().rawTarget, "/tweetledee/listsrss.php?list=corvane-squad");
    server.release(ListPath);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 2; }));
    EXPECT_TRUE(view.biLoading()->isHidden());
    EXPECT_FALSE(view.lsTwitter()->isHidden());
    EXPECT_EQ(firstText(view), u"player 0");

    toggle(view);
    EXPECT_EQ(view.btToggleFeeds()->text(), u"Players");
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 3 && !view.lsTwitter()->isHidden(); }));
    // Going back fetches the feed again; the rows of the first visit are not reused.
    EXPECT_EQ(server.requestCount(SearchPath), 2);
    EXPECT_EQ(firstText(view), u"tag 0");
}

// One configuration and the exact request it must lead to.
struct ArgumentCase {
    const char *name;
    QByteArray hashtagElement; // empty: the element is left out
    QByteArray expectedTarget;
};

TEST_F(TwitterTab, EmptyAndUnsetTextsAreSentAsEmptyArguments)
{
    const ArgumentCase cases[] = {
        {"empty", "<twitterHashtag></twitterHashtag>", "/tweetledee/searchrss.php?q="},
        {"unset", "", "/tweetledee/searchrss.php?q="},
        {"blanks kept", "<twitterHashtag> #a b </twitterHashtag>",
         "/tweetledee/searchrss.php?q=%20%23a%20b%20"},
    };
    for (const ArgumentCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the count below to this round's requests.
        server.clearRequests();
        server.respond(ConfigPath,
                       clubConfigXmlWithout({QStringLiteral("twitterHashtag")}, c.hashtagElement));
        TwitterFeed &view = openWithList();
        ASSERT_EQ(server.requestCount(SearchPath), 1);
        EXPECT_EQ(server.requests(SearchPath).first().rawTarget, c.expectedTarget);
        (void)view;
        // Each round needs an app that reads its own configuration, so the fixture is taken down
        // and set up by hand. The view is not used after this. The final SetUp() leaves a complete
        // fixture for the framework's own TearDown().
        TearDown();
        SetUp();
    }
}

TEST_F(TwitterTab, WithoutAConfigurationRecordNothingIsSentAndTheIndicatorStays)
{
    startApp();
    ASSERT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
    // Removed after the start has loaded it and before the tab opens, so the view finds no record
    // when it would build its first request.
    context.clubConfig.theConfig.reset();
    app->setSelectedIndex(TwitterTabIndex);
    ASSERT_TRUE(waitFor([this] { return twitter() && twitter()->isCreationComplete(); }));
    TwitterFeed &view = *twitter();
    // Toggle, pull and release cover the other ways to send a request, each of which must stay
    // silent.
    toggle(view);
    pull(view, -40);
    release(view);
    spin(100);
    EXPECT_EQ(server.requestCount(SearchPath), 0);
    EXPECT_EQ(server.requestCount(ListPath), 0);
    EXPECT_FALSE(view.biLoading()->isHidden());
}

// The list changes only with the reply to the latest request of the feed on the screen.
TEST_F(TwitterTab, AReplyOfTheOtherFeedNeitherBlanksTheListNorEndsTheWait)
{
    hold(server, SearchPath, plainFeed(QStringLiteral("tag "), 3));
    hold(server, ListPath, plainFeed(QStringLiteral("player "), 2));
    TwitterFeed &view = open();
    // The first request must be out before the tap, or there would be no outdated reply to test
    // with.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(SearchPath) == 1; }));
    toggle(view); // before the first reply: the players' feed, label "General"
    ASSERT_TRUE(waitFor([&] { return server.heldCount(ListPath) == 1; }));

    // The reply is known to have been handled once this returns, so the unchanged state below is a
    // result and not merely an early look.
    ASSERT_TRUE(replyArrives(view, [&] { server.release(SearchPath); }));
    EXPECT_EQ(view.lsTwitter()->length(), 0);
    EXPECT_FALSE(view.biLoading()->isHidden());
    EXPECT_TRUE(view.lsTwitter()->isHidden());

    server.release(ListPath);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 2; }));
    EXPECT_TRUE(view.biLoading()->isHidden());
    EXPECT_FALSE(view.lsTwitter()->isHidden());
}

TEST_F(TwitterTab, TwoQuickTapsShowOnlyTheFeedTheLabelSelectsWhenItsReplyComes)
{
    TwitterFeed &view = openWithList();
    hold(server, SearchPath, plainFeed(QStringLiteral("fresh "), 4));
    hold(server, ListPath, plainFeed(QStringLiteral("player "), 2));
    toggle(view);
    // The second tap returns to the hashtag feed while the players' request is still out, so that
    // reply belongs to a feed no longer wanted.
    toggle(view);
    EXPECT_EQ(view.btToggleFeeds()->text(), u"Players");
    ASSERT_TRUE(
        waitFor([&] { return server.heldCount(SearchPath) == 1 && server.heldCount(ListPath) == 1; }));

    ASSERT_TRUE(replyArrives(view, [&] { server.release(ListPath); }));
    // The rows from the opening are still in the list, though hidden during the wait.
    EXPECT_EQ(firstText(view), u"tag 0");
    EXPECT_FALSE(view.biLoading()->isHidden());

    server.release(SearchPath);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 4; }));
    // "fresh" and four rows tell the new reply from the "tag" rows that were there before.
    EXPECT_EQ(firstText(view), u"fresh 0");
    EXPECT_TRUE(view.biLoading()->isHidden());
}

TEST_F(TwitterTab, AnOlderReplyOfTheSameFeedArrivingLastIsNotShown)
{
    LoopbackServer::Reply late;
    late.body = plainFeed(QStringLiteral("stale "), 6);
    late.mode = LoopbackServer::Mode::Delay;
    // Long enough for the refresh below to be answered first.
    late.delayMs = 400;
    server.setReply(SearchPath, late);
    TwitterFeed &view = open();
    // The server must have taken the first request before its reply is replaced, so that the late
    // answer goes to that request and the quick one to the refresh.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(SearchPath) == 1; }));
    server.respond(SearchPath, plainFeed(QStringLiteral("fresh "), 4));
    pull(view, -40);
    release(view); // the refresh overtakes the first request
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 4; }));
    EXPECT_FALSE(view.refreshing());

    // The refresh has closed the strip, so it is opened again without a release. Its next closing
    // can then come only from the late reply.
    pull(view, -10);
    ASSERT_TRUE(waitFor([&] { return view.stripHeight() == 0; })); // the late reply came
    // The late reply holds six rows, so a list of four shows that it was dropped.
    EXPECT_EQ(view.lsTwitter()->length(), 4);
    EXPECT_EQ(firstText(view), u"fresh 0");
}

TEST_F(TwitterTab, AFailedFirstRequestKeepsWaitingAndTheToggleStillWorks)
{
    server.respond(SearchPath, "", 500);
    TwitterFeed &view = open();
    ASSERT_TRUE(waitFor([&] { return server.requestCount(SearchPath) == 1; }));
    // The failure leaves no sign to wait for, so time is given for it to be handled.
    spin(100);
    EXPECT_FALSE(view.biLoading()->isHidden());
    EXPECT_EQ(view.lsTwitter()->length(), 0);
    toggle(view);
    EXPECT_EQ(view.btToggleFeeds()->text(), u"General");
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 2; }));
    EXPECT_TRUE(view.biLoading()->isHidden());
}

TEST_F(TwitterTab, AFailedToggleLeavesTheWaitAndTheNextTapShowsTheFeedAgain)
{
    TwitterFeed &view = openWithList();
    // The transfer succeeds with status 200 and the failure comes from the broken XML, unlike the
    // tests that answer with an error status.
    server.respond(ListPath, "<not xml", 200);
    toggle(view);
    ASSERT_TRUE(waitFor([&] { return server.requestCount(ListPath) == 1; }));
    spin(100);
    EXPECT_FALSE(view.biLoading()->isHidden());
    EXPECT_TRUE(view.lsTwitter()->isHidden());
    // The label had already flipped at the failed tap, so this one asks for the hashtag feed,
    // whose reply is still the normal one.
    toggle(view);
    EXPECT_EQ(view.btToggleFeeds()->text(), u"Players");
    ASSERT_TRUE(waitFor([&] { return !view.lsTwitter()->isHidden(); }));
    EXPECT_EQ(view.lsTwitter()->length(), 3);
}

TEST_F(TwitterTab, AFailedRefreshKeepsTheStripAndEveryReleaseSendsItAgain)
{
    TwitterFeed &view = openWithList();
    server.respond(SearchPath, "", 503);
    pull(view, -30);
    release(view);
    // The opening's request and the refresh.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(SearchPath) == 2; }));
    spin(100);
    EXPECT_TRUE(view.refreshing());
    // The strip stays as far open as it was pulled, and the view still counts as refreshing.
    EXPECT_EQ(view.stripHeight(), 30);
    EXPECT_FALSE(view.biRefresh()->isHidden());
    pull(view, 0); // ignored while refreshing
    EXPECT_EQ(view.stripHeight(), 30);
    server.respond(SearchPath, plainFeed(QStringLiteral("again "), 2));
    // The strip is still open, so a release sends the request again with no new pull, and this
    // time it is answered.
    release(view);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    EXPECT_TRUE(view.biRefresh()->isHidden());
    EXPECT_EQ(firstText(view), u"again 0");
}

TEST_F(TwitterTab, ARefreshFetchesTheFeedOnTheScreenAndKeepsTheLabel)
{
    TwitterFeed &view = openWithList();
    toggle(view);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 2; }));
    server.respond(ListPath, plainFeed(QStringLiteral("renewed "), 5));
    pull(view, -50);
    release(view);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 5; }));
    EXPECT_EQ(view.btToggleFeeds()->text(), u"General");
    // The tap and the refresh both asked for the players' feed, and the hashtag feed was asked for
    // only at the opening. The refresh therefore followed the screen and not the starting feed.
    EXPECT_EQ(server.requestCount(ListPath), 2);
    EXPECT_EQ(server.requestCount(SearchPath), 1);
}

TEST_F(TwitterTab, ATapDuringARefreshWaitsForItsOwnFeed)
{
    TwitterFeed &view = openWithList();
    hold(server, SearchPath, plainFeed(QStringLiteral("tag "), 3));
    hold(server, ListPath, plainFeed(QStringLiteral("player "), 2));
    pull(view, -40);
    release(view);
    // The tap comes after the refresh was sent, so two requests are out: the refresh for the
    // hashtag feed and the tap's for the players' feed.
    toggle(view);
    ASSERT_TRUE(
        waitFor([&] { return server.heldCount(SearchPath) == 1 && server.heldCount(ListPath) == 1; }));
    server.release(SearchPath); // the refresh's reply: ends the refresh, not the wait
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    // The list stays hidden, because the reply that arrived is not the feed that the label now
    // stands for.
    EXPECT_TRUE(view.lsTwitter()->isHidden());
    EXPECT_FALSE(view.biLoading()->isHidden());
    server.release(ListPath);
    ASSERT_TRUE(waitFor([&] { return !view.lsTwitter()->isHidden(); }));
    EXPECT_EQ(view.lsTwitter()->length(), 2);
}

// The position is the distance pulled, written as a positive number and negated when used; the
// strip is the height expected from it.
struct PullCase {
    double position;
    int strip;
};

class TwitterPull : public TwitterTab, public ::testing::WithParamInterface<PullCase> {};

TEST_P(TwitterPull, StripFollowsThePullUpToFortyAndOnlyAnOpenStripRefreshes)
{
    // The bare calculation is checked first, then the same case through the view.
    EXPECT_EQ(TwitterFeed::stripHeightFor(-GetParam().position), GetParam().strip);
    TwitterFeed &view = openWithList();
    const int listTopClosed = view.lsTwitter()->y();
    pull(view, -GetParam().position);
    EXPECT_EQ(view.stripHeight(), GetParam().strip);
    // The strip takes its room above the list, which moves down by the same height.
    EXPECT_EQ(view.lsTwitter()->y(), listTopClosed + GetParam().strip);
    release(view);
    // In the cases with a closed strip nothing is sent, so there is no event to wait for.
    spin(50);
    // The opening's request, plus a refresh if the strip was open: a pull of 0.9 gives height 0
    // and no second request.
    EXPECT_EQ(server.requestCount(SearchPath), GetParam().strip > 0 ? 2 : 1);
}

// 25.6 is cut to 25, 55 stops at the limit of 40, and 0.9 is too little to open the strip. The -30
// case is an ordinary scroll into the list.
INSTANTIATE_TEST_SUITE_P(TwitterTab, TwitterPull,
                         ::testing::Values(PullCase{25.6, 25}, PullCase{55, 40}, PullCase{40, 40},
                                           PullCase{1, 1}, PullCase{0.9, 0}, PullCase{0, 0},
                                           PullCase{-30, 0}));

TEST_F(TwitterTab, OnlyTheScrollPositionMovesTheStrip)
{
    TwitterFeed &view = openWithList();
    pull(view, -30);
    ASSERT_EQ(view.stripHeight(), 30);
    pull(view, 300, QStringLiteral("contentHeight")); // another property mid-pull
    // A resize lays the view out again while the strip is open, and it must keep its height.
    view.resize(view.width() - 10, view.height());
    EXPECT_EQ(view.stripHeight(), 30);
    EXPECT_TRUE(view.stripInLayout());
    pull(view, 0); // scrolled back before the release: closed, and the release starts nothing
    EXPECT_EQ(view.stripHeight(), 0);
    release(view);
    spin(50);
    EXPECT_EQ(server.requestCount(SearchPath), 1);
    // A position that is not a number has to give a closed strip, since it cannot be compared or
    // turned into an integer in a meaningful way.
    EXPECT_EQ(TwitterFeed::stripHeightFor(std::nan("")), 0);
}

TEST_F(TwitterTab, AScreenMadeAnewStartsOverWithTheHashtagFeed)
{
    TwitterFeed &first = openWithList();
    toggle(first);
    ASSERT_TRUE(waitFor([&] { return first.lsTwitter()->length() == 2; }));
    hold(server, ListPath, plainFeed(QStringLiteral("player "), 2));
    // This tap goes back to the hashtag feed; the next asks for the players' feed again, now held,
    // so that request is open when the tab is left.
    toggle(first);
    toggle(first); // a players' request is out when the screen goes
    ASSERT_TRUE(waitFor([&] { return server.heldCount(ListPath) == 1; }));
    app->setSelectedIndex(0);
    // The held reply is released only after the view has gone.
    ASSERT_TRUE(waitFor([this] { return twitter() == nullptr; }));
    server.release(ListPath); // reaches no screen
    app->setSelectedIndex(TwitterTabIndex);
    // Three rows mean the hashtag feed: the feed chosen on the earlier screen is not remembered.
    ASSERT_TRUE(waitFor([this] { return twitter() && twitter()->lsTwitter()->length() == 3; }));
    EXPECT_EQ(twitter()->btToggleFeeds()->text(), u"Players");
    EXPECT_EQ(firstText(*twitter()), u"tag 0");
}

// Rows of the list.

class TweetRows : public TwitterTab {
protected:
    tweetRenderer *row(TwitterFeed &view, int index)
    {
        return qobject_cast<tweetRenderer *>(view.lsTwitter()->rendererAt(index));
    }
    // Holds for a list that is not scrolled.
    QPoint rowCentre(TwitterFeed &view, int index)
    {
        return {view.lsTwitter()->width() / 2,
                tweetRenderer::RowHeight * index + tweetRenderer::RowHeight / 2};
    }
    // Clicks straight on the tag widget, past the window's own choice of receiver. That is enough
    // where only the effect of a tag matters; the helpers below go through the window.
    void tapTag(tweetRenderer &r, int index)
    {
        QTest::mouseClick(r.lsTags(), Qt::LeftButton, {},
                          QPoint(40, tweetRenderer::TagRowHeight * index + tweetRenderer::TagRowHeight / 2));
    }

    // Input to the app's window, as the window system delivers it.
    [[nodiscard]] QPoint inWindow(const QWidget *w, QPoint local) const { return w->mapTo(app.get(), local); }
    // Sent to the window rather than to a widget, so the open call-out gets its say in who
    // receives the press, as it would with real input.
    void pressAt(QPoint at) { QTest::mousePress(app->windowHandle(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(app->windowHandle(), at); }
    void releaseAt(QPoint at) { QTest::mouseRelease(app->windowHandle(), Qt::LeftButton, {}, at); }
    void tap(const QWidget *w, QPoint local)
    {
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, inWindow(w, local));
    }
    // The window's point of a tag shown in the call-out's list.
    [[nodiscard]] QPoint tagPoint(tweetRenderer &r, int index) const
    {
        // The tag list scrolls, so its position is taken off: after a scroll of one tag height,
        // tag 4 is found where tag 3 stood.
        const int y = tweetRenderer::TagRowHeight * index + tweetRenderer::TagRowHeight / 2 -
                      int(r.lsTags()->verticalScrollPosition());
        return inWindow(r.lsTags(), QPoint(40, y));
    }
    // Opens the row's call-out with a tap through the window.
    void openCallOut(TwitterFeed &view, tweetRenderer &r)
    {
        tap(view.lsTwitter(), rowCentre(view, r.itemIndex()));
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(r.theCallout()->isOpen());
    }
};

TEST_F(TweetRows, RetweetLineTextIsPlainAndPicturesComeAndGo)
{
    server.respond(
        QStringLiteral("/avatars/a.png"),
        [] {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            image.save(&buffer, "PNG");
            return png;
        }(),
        200, "image/png");
    const QString picture = server.url(QStringLiteral("/avatars/a.png")).toString();
    // The user's picture is taken from the image tag inside the description.
    const QString img = QStringLiteral("<img src='") + picture + QStringLiteral("' width='48' /> hi");
    // The fourth field marks a retweet. "1" and "false" both do, while an empty or absent one does
    // not.
    server.respond(
        SearchPath,
        tweetFeedXml({
            Tweet{QStringLiteral("<b>bold</b> &amp; @x"),
                  {},
                  img,
                  QStringLiteral("1"),
                  QStringLiteral("The Roost"),
                  QStringLiteral("ravenroost")},
            Tweet{QStringLiteral("no picture"), {}, QStringLiteral("plain"), QStringLiteral("false")},
            Tweet{QStringLiteral("empty retweet"), {}, QStringLiteral("<img src='javascript:x'>"), QString()},
            Tweet{QStringLiteral("absent retweet"), {}, img},
        }));
    TwitterFeed &view = openWithList(4);
    tweetRenderer *r0 = row(view, 0);
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r0->lbText()->text(), u"<b>bold</b> &amp; @x");
    EXPECT_EQ(r0->lbText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(r0->lbRetweet()->text(), u"Retweeted by The Roost [ravenroost]");
    EXPECT_EQ(r0->lbRetweet()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(r0->lbRetweet()->isHidden());
    EXPECT_EQ(r0->imgUser()->source(), picture);
    // The address is set at once, but the picture itself arrives later.
    EXPECT_TRUE(waitFor([&] { return r0->imgUser()->hasPicture(); }));

    EXPECT_FALSE(row(view, 1)->lbRetweet()->isHidden()); // "false" marks a retweet too
    // Without names the line keeps its fixed parts, hence the two blanks before the brackets.
    EXPECT_EQ(row(view, 1)->lbRetweet()->text(), u"Retweeted by  []");
    EXPECT_TRUE(row(view, 2)->lbRetweet()->isHidden());
    EXPECT_TRUE(row(view, 3)->lbRetweet()->isHidden());
    EXPECT_EQ(row(view, 2)->imgUser()->source(), std::nullopt); // not an http address: not fetched

    // A row handed a tweet without a picture shows none, not the face it showed before.
    server.respond(SearchPath,
                   tweetFeedXml({Tweet{QStringLiteral("no picture"), {}, QStringLiteral("plain")}}));
    // The refresh replaces four tweets by one, so the first row, which showed a picture, is filled
    // with a tweet that has none.
    pull(view, -40);
    release(view);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 1; }));
    tweetRenderer *again = row(view, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->imgUser()->source(), std::nullopt);
    EXPECT_FALSE(again->imgUser()->hasPicture());
}

TEST_F(TweetRows, ALongTweetShowsWholeLinesAboveTheDateWithAnEllipsisOnTheLast)
{
    QString longText;
    // Far more text than one row can hold, so the label has to cut it.
    while (longText.size() < 5000)
        longText +=
            QStringLiteral("Okafor turns on the edge of the box and the ball flies past the keeper. ");
    server.respond(SearchPath, tweetFeedXml({Tweet{longText}, Tweet{QStringLiteral("Short tweet")}}));
    TwitterFeed &view = openWithList(2);
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    const platform::ui::FittedLabel *text = r->lbText();
    const QRect textBox = text->geometry();
    EXPECT_LE(textBox.bottom(), r->lbDate()->geometry().top()) << "the text ends above the date line";
    EXPECT_EQ(r->lbDate()->shownText(), u"Sat, 14 Sep 2024 16:48:00 +0100");

    const QString shown = text->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The ellipsis is taken off, and blanks and line breaks are evened out on both sides, so only
    // the words are compared: what is shown must be the beginning of the tweet.
    EXPECT_TRUE(longText.simplified().startsWith(shown.chopped(1).simplified())) << shown.toStdString();
    // Whole lines only: what is drawn needs no more than the label's height.
    const QRect drawn = text->fontMetrics().boundingRect(QRect(0, 0, text->contentsRect().width(), 100000),
                                                         Qt::AlignLeft | Qt::TextWordWrap, shown);
    EXPECT_LE(drawn.height(), text->contentsRect().height());
    // One more line would reach or pass the label's height, so no line that fits has been left
    // out.
    EXPECT_GE(drawn.height() + text->fontMetrics().lineSpacing(), text->contentsRect().height())
        << "as many lines as fit";

    EXPECT_EQ(row(view, 1)->lbText()->shownText(), u"Short tweet");
}

TEST_F(TweetRows, ATapOpensTheCallOutAndATagOpensTheStoryTitledTwitterLink)
{
    // Mentions turn into links below this address, so it is set before the rows are made.
    context.settings.twitterWebAddress = QUrl(QStringLiteral("https://twitter.example/"));
    server.respond(SearchPath,
                   tweetFeedXml({Tweet{QStringLiteral("[@okafor9] scores http://news.example/a ftp://x"),
                                       QStringLiteral("https://twitter.example/corvane/status/9")}}));
    TwitterFeed &view = openWithList(1);
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    QTest::mouseClick(view.lsTwitter(), Qt::LeftButton, {}, rowCentre(view, 0));
    ASSERT_TRUE(r->theCallout()->isOpen());
    EXPECT_EQ(r->theCallout()->anchor(), r);
    QStringList labels;
    for (const Value &v : r->lsTags()->dataProvider()->source())
        labels << v.text().value_or(QString());
    // The tweet's own link comes first, then what the text holds in its order. The ftp address
    // gives no tag.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Open tweet"), QStringLiteral("@@okafor9"),
                                   QStringLiteral("@okafor9]"), QStringLiteral("http://news.example/a")}));

    tapTag(*r, 1);
    EXPECT_FALSE(r->theCallout()->isOpen());
    // The story is pushed while the click is handled, so nothing needs to be waited for; only its
    // creation is.
    ASSERT_EQ(nav().length(), 2);
    auto *story = qobject_cast<NewsStory *>(nav().activeView());
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(waitFor([&] { return story->isCreationComplete(); }));
    EXPECT_EQ(story->title(), u"Twitter Link");
    ASSERT_NE(webViews.last(), nullptr);
    EXPECT_EQ(webViews.last()->loads(),
              QList<QUrl>{QUrl(QStringLiteral("https://twitter.example/@okafor9"))});
    // The record handed over with the story. any_cast throws if the data is of any other type,
    // even a related one.
    const auto item = std::any_cast<std::shared_ptr<Item>>(nav().dataAt(1));
    EXPECT_EQ(item->link(), u"https://twitter.example/@okafor9");
    EXPECT_EQ(item->title(), u"Twitter Link");
    EXPECT_EQ(item->description(), std::nullopt);
}

TEST_F(TweetRows, TagsThatMayNotOpenAndTapsOnNoTagOnlyCloseTheCallOut)
{
    server.respond(SearchPath,
                   tweetFeedXml({Tweet{QStringLiteral("hello"), QStringLiteral("javascript:alert(1)")}}));
    TwitterFeed &view = openWithList(1);
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    QTest::mouseClick(view.lsTwitter(), Qt::LeftButton, {}, rowCentre(view, 0));
    ASSERT_TRUE(r->theCallout()->isOpen());
    tapTag(*r, 0); // "Open tweet" of a javascript: link stays listed but opens nothing
    EXPECT_FALSE(r->theCallout()->isOpen());
    EXPECT_EQ(nav().length(), 1);

    // The call-out must open again after a tag that led nowhere, so a refused tag leaves the row
    // usable.
    QTest::mouseClick(view.lsTwitter(), Qt::LeftButton, {}, rowCentre(view, 0));
    ASSERT_TRUE(r->theCallout()->isOpen());
    // Index 3 lies below the single tag, on empty ground inside the list.
    tapTag(*r, 3); // below the only tag
    EXPECT_FALSE(r->theCallout()->isOpen());
    EXPECT_EQ(nav().length(), 1);
}

TEST_F(TweetRows, ADragThroughALongCallOutScrollsItsTagsAndKeepsItOpen)
{
    context.settings.twitterWebAddress = QUrl(QStringLiteral("https://twitter.example/"));
    // "Open tweet" and nine mentions: more tags than the call-out shows at once.
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << QStringLiteral("@fan%1").arg(i);
    server.respond(SearchPath, tweetFeedXml({Tweet{names.join(u' ')}}));
    TwitterFeed &view = openWithList(1);
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(openCallOut(view, *r));
    platform::ui::List *tags = r->lsTags();
    // One for the tweet and nine for the mentions.
    ASSERT_EQ(tags->length(), 10);
    ASSERT_GT(tags->maxVerticalScrollPosition(), 0.0) << "the later tags are out of view";

    // A drag up the list, begun on a tag, scrolls it; the call-out stays.
    const QPoint start = tagPoint(*r, 4);
    pressAt(start);
    // Ten moves of 20 each, so the gesture arrives as a drag and not as one jump.
    for (int dy = 20; dy <= 200; dy += 20)
        moveTo(start - QPoint(0, dy));
    releaseAt(start - QPoint(0, 200));
    EXPECT_TRUE(r->theCallout()->isOpen());
    // The drag of 200 is enough to reach the end, and the list stops there.
    EXPECT_EQ(tags->verticalScrollPosition(), tags->maxVerticalScrollPosition());
    EXPECT_EQ(nav().length(), 1);

    // The last tag is now in reach; a tap on it opens its link. The list's screen may go with it.
    const QPointer<platform::ui::CallOut> callout = r->theCallout();
    // Worked out after the scroll, since tagPoint() depends on the position the drag has left.
    const QPoint last = tagPoint(*r, 9);
    pressAt(last);
    releaseAt(last);
    // Opening the story may destroy the list's screen and the call-out with it, so either outcome
    // is accepted, and the row is not used from here on.
    EXPECT_TRUE(callout.isNull() || !callout->isOpen());
    ASSERT_EQ(nav().length(), 2);
    const auto item = std::any_cast<std::shared_ptr<Item>>(nav().dataAt(1));
    EXPECT_EQ(item->link(), u"https://twitter.example/fan9");
}

TEST_F(TweetRows, APressOnPlayersWhileACallOutIsOpenClosesItAndSwitchesTheFeed)
{
    TwitterFeed &view = openWithList();
    tweetRenderer *r = row(view, 1);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(openCallOut(view, *r));
    QToolButton *toggle = view.btToggleFeeds();
    ASSERT_TRUE(toggle->isVisible());
    // A single press has two effects here: it closes the call-out and still reaches the button
    // under it.
    tap(toggle, toggle->rect().center());
    EXPECT_FALSE(r->theCallout()->isOpen());
    EXPECT_EQ(toggle->text(), u"General") << "one press did both";
    ASSERT_TRUE(waitFor([&] { return server.requestCount(ListPath) == 1; }));
    // The request count rises before the rows change, so the new text is awaited too.
    ASSERT_TRUE(waitFor([&] { return firstText(view) == u"player 0"; }));

    // A press on another row closes this row's call-out; the tap then opens the other's.
    tweetRenderer *first = row(view, 0);
    // The rows are asked for again, because the list now holds the players' feed.
    tweetRenderer *second = row(view, 1);
    ASSERT_NO_FATAL_FAILURE(openCallOut(view, *first));
    // Again one tap does both: the first row's call-out closes and the second row's opens.
    tap(view.lsTwitter(), rowCentre(view, 1));
    EXPECT_FALSE(first->theCallout()->isOpen());
    EXPECT_TRUE(second->theCallout()->isOpen());
}

TEST_F(TweetRows, TheBackKeyClosesTheCallOutAndReachesNoScreen)
{
    TwitterFeed &view = openWithList();
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    ASSERT_NO_FATAL_FAILURE(openCallOut(view, *r));
    int reached = 0;
    // Counts the back keys that get as far as the view.
    const platform::Subscription watch = platform::listen<platform::ui::BackKeyPressedEvent>(
        view, [&](const platform::ui::BackKeyPressedEvent &) { ++reached; });
    // Escape stands in for the back key. The open call-out uses up the first press, so the count
    // stays at 0, and the second goes to the view.
    QTest::keyClick(app->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(r->theCallout()->isOpen());
    EXPECT_EQ(reached, 0);
    QTest::keyClick(app->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(reached, 1) << "closed, it leaves the back key to the screen";
}

TEST_F(TweetRows, ACallOutWhoseRowLeftTheListClosesAndALateTapOpensNothing)
{
    TwitterFeed &view = openWithList();
    tweetRenderer *r = row(view, 0);
    ASSERT_NE(r, nullptr);
    QTest::mouseClick(view.lsTwitter(), Qt::LeftButton, {}, rowCentre(view, 0));
    ASSERT_TRUE(r->theCallout()->isOpen());
    // A new result recycles every row.
    server.respond(SearchPath, tweetFeedXml({}));
    // A refresh answered with an empty feed takes the row out of the list while its call-out is
    // open.
    pull(view, -40);
    release(view);
    ASSERT_TRUE(waitFor([&] { return view.lsTwitter()->length() == 0; }));
    EXPECT_FALSE(r->theCallout()->isOpen());
    // A closed call-out cannot be clicked, so the choice and the click are set off directly. The
    // row no longer has a tweet to open.
    r->lsTags()->setSelectedIndex(0);
    r->lsTags()->dispatchEvent(platform::ui::ClickEvent()); // a tap that comes too late
    EXPECT_EQ(nav().length(), 1);
}

} // namespace
