// The podcasts tab: its request, its rows, and taps that open the player for the very entry.
#include "renderers/PodcastRenderer.h"
#include "support/AppFixture.h"
#include "support/Printers.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"
#include "views/CorvanePodcasts.h"
#include "views/PlayPodcast.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace testsupport;

namespace {

// The expected rows in feed order. The first title holds markup, so a label that interpreted it
// would show other text, and the third duration has no hours part.
const QList<EpisodeEntry> Episodes = {
    {QStringLiteral("Episode 1: <b>Kingsbridge</b>"), QStringLiteral("http://127.0.0.1/audio/1.wav"),
     QStringLiteral("00:47:30")},
    {QStringLiteral("Episode 2"), QStringLiteral("http://127.0.0.1/audio/2.wav"), QStringLiteral("01:02:03")},
    {QStringLiteral("Episode 3"), QStringLiteral("http://127.0.0.1/audio/3.wav"), QStringLiteral("12:00")},
};
// Zero-based, so openTab() waits for exactly seven navigators.
constexpr int PodcastTabIndex = 6;

class PodcastsTab : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The default reply. A test that needs another one registers it before openTab(), because
        // the request leaves as the tab is shown.
        server.respond(PodcastPath, podcastFeedXml(Episodes));
    }

    platform::ui::ViewNavigator &tab() { return *app->navigatorAt(PodcastTabIndex); }
    // Null when the active view is another screen or there is none, so list() and player() also
    // tell which screen is showing. Neither result may be kept across a change of screen.
    CorvanePodcasts *list() { return qobject_cast<CorvanePodcasts *>(tab().activeView()); }
    PlayPodcast *player() { return qobject_cast<PlayPodcast *>(tab().activeView()); }

    // Starts the app, shows the podcasts tab and waits for its rows (unless the reply is held).
    CorvanePodcasts &openTab(bool waitForRows = true)
    {
        startApp();
        // The tab can only be selected once its navigator exists, and that happens some time after
        // the start.
        EXPECT_TRUE(waitFor([this] { return app->navigatorCount() == PodcastTabIndex + 1; }));
        app->setSelectedIndex(PodcastTabIndex);
        EXPECT_NE(list(), nullptr);
        // A held or failed reply brings no rows, so tests of those pass false and wait for a sign
        // of their own.
        if (waitForRows) {
            EXPECT_TRUE(
                waitFor([this] { return list() && list()->lsPodcasts()->length() == Episodes.size(); }));
        }
        return *list();
    }

    // Counts from the top of an unscrolled list: for row 2 the point lies two and a half row
    // heights down.
    QPoint rowCentre(int row)
    {
        return {list()->lsPodcasts()->width() / 2,
                row * PodcastRenderer::RowHeight + PodcastRenderer::RowHeight / 2};
    }
    // Shares the record the list itself holds, so a test can compare identity or change the record
    // under a visible row.
    std::shared_ptr<Item> entry(int row)
    {
        return std::dynamic_pointer_cast<Item>(list()->lsPodcasts()->dataProvider()->getItemAt(row).record());
    }
    // A tap on the row; waits for the player's creation to complete.
    void tap(int row)
    {
        // The point is worked out before the click. Once the player is active, list() gives null.
        QTest::mouseClick(list()->lsPodcasts(), Qt::LeftButton, {}, rowCentre(row));
        EXPECT_TRUE(waitFor([this] { return player() && player()->isCreationComplete(); }));
    }
};

TEST_F(PodcastsTab, RequestsByClubIdAndShowsTheBusyIndicatorUntilTheReply)
{
    server.setReply(PodcastPath, {.body = podcastFeedXml(Episodes), .mode = LoopbackServer::Mode::Hold});
    CorvanePodcasts &view = openTab(false);
    EXPECT_EQ(view.title(), u"Podcasts");
    // The held request proves that it has arrived, so first() below has an element, and the checks
    // that follow see a steady state until release().
    ASSERT_TRUE(waitFor([this] { return server.heldCount(PodcastPath) == 1; }));
    EXPECT_EQ(server.requests(PodcastPath).first().query,
              (LoopbackServer::Fields{{QStringLiteral("clubid"), QStringLiteral("49")}}));
    EXPECT_TRUE(view.biLoading()->isVisible());
    EXPECT_EQ(view.lsPodcasts()->length(), 0);
    server.release(PodcastPath);
    ASSERT_TRUE(waitFor([&] { return view.lsPodcasts()->length() == Episodes.size(); }));
    EXPECT_FALSE(view.biLoading()->isVisible());
}

TEST_F(PodcastsTab, TheFeedComesFromTheSecondBaseAddress)
{
    LoopbackServer second;
    second.respond(PodcastPath, podcastFeedXml(Episodes));
    context.settings.secondBase = second.url();
    // The first server answers too, but with no entries. A request to the wrong address would
    // leave the list empty and raise this server's count.
    server.respond(PodcastPath, podcastFeedXml({}));
    CorvanePodcasts &view = openTab(false);
    ASSERT_TRUE(waitFor([&] { return view.lsPodcasts()->length() == Episodes.size(); }));
    EXPECT_EQ(second.requestCount(PodcastPath), 1);
    EXPECT_EQ(server.requestCount(PodcastPath), 0);
}

TEST_F(PodcastsTab, AFailedRequestLeavesTheBusyIndicatorAndAnEmptyList)
{
    server.respond(PodcastPath, "oops", 500);
    CorvanePodcasts &view = openTab(false);
    ASSERT_TRUE(waitFor([this] { return server.requestCount(PodcastPath) == 1; }));
    // A failure changes nothing that could be waited for, so a fixed time passes before the
    // unchanged state is checked.
    spin(100);
    EXPECT_TRUE(view.biLoading()->isVisible());
    EXPECT_EQ(view.lsPodcasts()->length(), 0);
}

TEST_F(PodcastsTab, RowsShowTitleDateAndDurationAsPlainTextAndFollowTheEntry)
{
    CorvanePodcasts &view = openTab();
    auto *row = qobject_cast<PodcastRenderer *>(view.lsPodcasts()->rendererAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbTitle()->text(), u"Episode 1: <b>Kingsbridge</b>");
    EXPECT_EQ(row->lbTitle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->lbDate()->text(), u"Sun, 22 Sep 2024 20:00:00 +0100");
    EXPECT_EQ(row->lbDuration()->text(), u"00:47:30");
    EXPECT_FALSE(row->autoDrawBackground());
    // The record changes after its row was filled. The label has to follow it with no new reply.
    entry(0)->itunes_duration(QStringLiteral("00:10:00"));
    EXPECT_EQ(row->lbDuration()->text(), u"00:10:00");
}

// Feeds write the podcast namespace's URI with other capitals: the duration still shows.
class PodcastNamespaceCapitals : public PodcastsTab, public ::testing::WithParamInterface<const char *> {};

TEST_P(PodcastNamespaceCapitals, StillShowTheDuration)
{
    QByteArray xml = podcastFeedXml(Episodes);
    // The searched text must match the helper's feed byte for byte. If it did not, replace() would
    // change nothing and the test would pass without trying the capitals.
    xml.replace("http://www.itunes.com/dtds/podcast-1.0.dtd", GetParam());
    server.respond(PodcastPath, xml);
    CorvanePodcasts &view = openTab();
    auto *row = qobject_cast<PodcastRenderer *>(view.lsPodcasts()->rendererAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbDuration()->text(), u"00:47:30");
    // Reads the record instead of a label, so an entry other than the first is checked as well.
    EXPECT_EQ(entry(1)->itunes_duration(), QStringLiteral("01:02:03"));
}

// The first spelling changes only the path, the second also the scheme and the host.
INSTANTIATE_TEST_SUITE_P(PodcastsTab, PodcastNamespaceCapitals,
                         ::testing::Values("http://www.itunes.com/DTDs/Podcast-1.0.dtd",
                                           "HTTP://WWW.ITUNES.COM/DTDS/PODCAST-1.0.DTD"));

TEST_F(PodcastsTab, ATapOpensThePlayerWithTheVeryEntryWhichOutlivesTheList)
{
    openTab();
    const std::shared_ptr<Item> third = entry(2);
    const std::weak_ptr<Item> watched = third;
    // Taken before the tap, while list() still finds the screen. It turns null when the screen is
    // destroyed.
    QPointer<CorvanePodcasts> listScreen = list();
    tap(2);
    ASSERT_NE(player(), nullptr);
    // Compares pointers, so a copy with equal texts would fail.
    EXPECT_EQ(player()->thisItem(), third);
    EXPECT_EQ(player()->title(), u"Episode 3");
    // The list screen and its collection go; the player's entry stays.
    ASSERT_TRUE(waitFor([&] { return listScreen.isNull(); }));
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(player()->thisItem()->title(), u"Episode 3");
}

TEST_F(PodcastsTab, BackShowsTheListAfreshAndTheSameEntryOpensAgain)
{
    openTab();
    tap(1);
    ASSERT_NE(player(), nullptr);
    player()->backButton()->click();
    // No wait here: click() runs its handlers before it returns, so the list screen must already
    // be active.
    ASSERT_NE(list(), nullptr);
    ASSERT_TRUE(waitFor([this] { return list() && list()->lsPodcasts()->length() == Episodes.size(); }));
    // One request from the first opening and one from the return, since the list shown afresh
    // loads its own rows.
    EXPECT_EQ(server.requestCount(PodcastPath), 2);
    EXPECT_EQ(list()->lsPodcasts()->selectedIndex(), -1);
    tap(1);
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->title(), u"Episode 2");
}

TEST_F(PodcastsTab, AnIndexOutsideTheListOpensNothing)
{
    CorvanePodcasts &view = openTab();
    // No selection, the first index past the end (3) and one far beyond. The handler is called
    // directly because a tap on a row cannot deliver these.
    for (int index : {-1, int(Episodes.size()), 1000}) {
        view.lsPodcasts_change(index);
        EXPECT_EQ(tab().length(), 1) << index;
        EXPECT_EQ(list(), &view);
    }
}

TEST_F(PodcastsTab, AReplyAfterTheScreenIsGoneReachesNothing)
{
    server.setReply(PodcastPath, {.body = podcastFeedXml(Episodes), .mode = LoopbackServer::Mode::Hold});
    openTab(false);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(PodcastPath) == 1; }));
    QPointer<CorvanePodcasts> gone = list();
    app->setSelectedIndex(0);
    // The screen must be gone before the reply is released, or the reply would still find its
    // receiver.
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    server.release(PodcastPath);
    spin(100);
    EXPECT_EQ(tab().activeView(), nullptr);
    // Shown again: a new screen, a new request, and its own reply.
    server.respond(PodcastPath, podcastFeedXml(Episodes));
    app->setSelectedIndex(PodcastTabIndex);
    ASSERT_TRUE(waitFor([this] { return list() && list()->lsPodcasts()->length() == Episodes.size(); }));
    // The held request and the new screen's own.
    EXPECT_EQ(server.requestCount(PodcastPath), 2);
}

} // namespace
