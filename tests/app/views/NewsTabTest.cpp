/*
 * Drives the news tab of a running app against a loopback server: the list, the source filter, the
 * refresh strip and the way into a story. Source names and filter entries come from the
 * configuration and the stories from the news reply, so some tests hold one of the two back to fix
 * which comes first. A pull is a scroll event sent by hand, and a release after it starts the
 * refresh. Held replies let a test answer requests in a chosen order; the newest request of a
 * refresh decides what is shown.
 */
#include "configs/ClubConfig.h"
#include "renderers/newsRenderer.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"
#include "views/CorvaneHomeView.h"
#include "views/NewsStory.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace testsupport;
using platform::Value;

namespace {

// The part of a link after the host holds the token that decides its source. Tokens of the first
// two stories share one display name, and the last matches none, so it gets an empty tag. The
// first title carries a broken apostrophe for the row to repair.
const QList<FeedEntry> Stories = {
    {QStringLiteral("Smith#39;s goal seals it"), QStringLiteral("http://news/harbourgazette/1")},
    {QStringLiteral("Online extra"), QStringLiteral("http://news/gazetteonline/2")},
    {QStringLiteral("Club statement"), QStringLiteral("http://news/corvanefc/3")},
    {QStringLiteral("Elsewhere"), QStringLiteral("http://news/unknown/4")},
};

// Replies of the news path are held from now on; a release sends the body and status set last.
void holdNews(LoopbackServer &server, const QList<FeedEntry> &entries, int status = 200)
{
    LoopbackServer::Reply held;
    // Any status but 200 goes with a short plain body that is no feed.
    held.body = status == 200 ? newsFeedXml(entries) : QByteArrayLiteral("oops");
    held.status = status;
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(NewsPath, held);
}

class NewsTab : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        server.respond(NewsPath, newsFeedXml(Stories));
    }

    // The cast is not checked, so call this only while the home view is the active one of the news
    // tab.
    CorvaneHomeView &home() { return *qobject_cast<CorvaneHomeView *>(app->theNewsViewNav->activeView()); }

    // Starts the app and waits for the configuration and the first news reply.
    CorvaneHomeView &startWithNews()
    {
        startApp();
        // The two replies can arrive in either order, so both are waited for.
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        EXPECT_TRUE(waitFor([this] { return home().lsNews()->length() == Stories.size(); }));
        return home();
    }

    // Starts the app with the configuration held back and waits for the first news reply.
    CorvaneHomeView &startWithNewsBeforeTheConfiguration()
    {
        LoopbackServer::Reply held;
        held.body = clubConfigXml();
        held.mode = LoopbackServer::Mode::Hold;
        server.setReply(ConfigPath, held);
        startApp();
        // Input is not waited for, as it stays off until the configuration is released.
        EXPECT_TRUE(waitFor([this] { return home().lsNews()->length() == Stories.size(); }));
        return home();
    }

    void pull(CorvaneHomeView &view, double position)
    {
        // Sends the scroller's change event by hand; the list is not really scrolled. A negative
        // position means the list is dragged down past its top.
        view.lsNews()->scroller().dispatchEvent(platform::PropertyChangeEvent::update(
            &view.lsNews()->scroller(), QStringLiteral("verticalScrollPosition"), Value(0.0),
            Value(position)));
    }
    void release(CorvaneHomeView &view) { view.lsNews()->dispatchEvent(platform::ui::MouseUpEvent()); }

    static QStringList descriptions(const CorvaneHomeView &view)
    {
        QStringList out;
        for (int i = 0; i < view.newsSource()->length(); ++i) {
            const auto item = std::dynamic_pointer_cast<Item>(view.newsSource()->getItemAt(i).record());
            // "<unset>" keeps a description never set apart from one set to an empty text.
            out << item->description().value_or(QStringLiteral("<unset>"));
        }
        return out;
    }
    static QStringList filterEntries(const CorvaneHomeView &view)
    {
        QStringList out;
        for (const Value &v : view.dlFilter()->dataProvider()->source())
            out << v.text().value_or(QString());
        return out;
    }
    // A user's pick in the drop-down.
    static void pick(CorvaneHomeView &view, int index)
    {
        view.dlFilter()->setCurrentIndex(index);
        // It is this signal that stands for a user's choice, so the test sends it after setting
        // the index.
        Q_EMIT view.dlFilter()->activated(index);
    }
};

TEST_F(NewsTab, FirstRequestAtCreationTagsStoriesAndFillsTheFilter)
{
    CorvaneHomeView &view = startWithNews();
    EXPECT_EQ(view.title(), u"Latest News");
    const auto requests = server.requests(NewsPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().query,
              (LoopbackServer::Fields{{QStringLiteral("club"), QStringLiteral("49")}}));
    EXPECT_FALSE(view.biLoading()->isVisible());
    EXPECT_EQ(descriptions(view),
              (QStringList{QStringLiteral("Harbour Gazette"), QStringLiteral("Harbour Gazette"),
                           QStringLiteral("Corvane FC"), QString()}));
    // Two configured sources share a name and each keeps its own entry, so the filter is not
    // reduced to distinct names.
    EXPECT_EQ(filterEntries(view),
              (QStringList{QStringLiteral("All"), QStringLiteral("Corvane FC"),
                           QStringLiteral("Harbour Gazette"), QStringLiteral("Harbour Gazette")}));
    EXPECT_EQ(view.dlFilter()->selectedIndex(), 0);
    // Rows show the cleaned-up title.
    auto *row = qobject_cast<newsRenderer *>(view.lsNews()->rendererAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbTitle()->text(), u"Smith's goal seals it");
}

TEST_F(NewsTab, FilterMatchesByDisplayNameSoTwoSourcesOfOneNameShowTogether)
{
    CorvaneHomeView &view = startWithNews();
    pick(view, 3); // the second "Harbour Gazette" (gazetteonline)
    EXPECT_EQ(view.lsNews()->length(), 2);
    pick(view, 2); // the first one: the same two stories
    EXPECT_EQ(view.lsNews()->length(), 2);
    // One story matches. With the two above that makes three of four; the story without a source
    // shows under All alone.
    pick(view, 1);
    EXPECT_EQ(view.lsNews()->length(), 1);
    pick(view, 0);
    EXPECT_EQ(view.lsNews()->length(), Stories.size());
}

TEST_F(NewsTab, ReplyBeforeTheConfigurationThenARefreshAfterIt)
{
    CorvaneHomeView &view = startWithNewsBeforeTheConfiguration();
    ASSERT_EQ(view.lsNews()->length(), Stories.size());
    // Without the configuration there are no source names yet, so the tags are empty and the
    // filter has no entries, not even All.
    EXPECT_EQ(descriptions(view), QStringList(Stories.size(), QString()));
    EXPECT_TRUE(filterEntries(view).isEmpty());

    server.release(ConfigPath);
    ASSERT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
    pull(view, -60);
    release(view);
    // The release sets refreshing at once, so this wait cannot pass before the refresh has begun.
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(descriptions(view).first(), u"Harbour Gazette");
    EXPECT_EQ(filterEntries(view).size(), 4);
}

TEST_F(NewsTab, ConfigurationAfterTheNewsTagsTheShownStoriesAndFillsTheFilter)
{
    CorvaneHomeView &view = startWithNewsBeforeTheConfiguration();
    ASSERT_EQ(view.lsNews()->length(), Stories.size());
    const auto shown = view.newsSource();
    EXPECT_TRUE(filterEntries(view).isEmpty());

    server.release(ConfigPath);
    ASSERT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
    // The stories are tagged in place: same collection object, and one request in all, as checked
    // below.
    EXPECT_EQ(view.newsSource(), shown);
    EXPECT_EQ(descriptions(view),
              (QStringList{QStringLiteral("Harbour Gazette"), QStringLiteral("Harbour Gazette"),
                           QStringLiteral("Corvane FC"), QString()}));
    EXPECT_EQ(filterEntries(view).size(), 4);
    EXPECT_EQ(view.dlFilter()->selectedIndex(), 0);
    auto *row = qobject_cast<newsRenderer *>(view.lsNews()->rendererAt(0));
    ASSERT_NE(row, nullptr);
    // The visible row must follow as well, and it shows the source in capitals.
    EXPECT_EQ(row->lbSource()->text(), u"HARBOUR GAZETTE");
    EXPECT_EQ(server.requestCount(NewsPath), 1);
}

TEST_F(NewsTab, PickedSourceIsDroppedByARefresh)
{
    CorvaneHomeView &view = startWithNews();
    pick(view, 1);
    ASSERT_EQ(view.lsNews()->length(), 1);
    pull(view, -50);
    release(view);
    ASSERT_TRUE(waitFor([&] { return server.requestCount(NewsPath) == 2 && !view.refreshing(); }));
    // By now the second request has been sent and answered; its reply resets the filter to All and
    // shows the four stories.
    EXPECT_EQ(view.lsNews()->length(), Stories.size());
    EXPECT_EQ(view.dlFilter()->selectedIndex(), 0);
}

// A scroll position in list units and the strip height it should give.
struct PullCase {
    double position;
    int strip;
};

class PullStrip : public NewsTab, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullStrip, FollowsThePullUpToFortyUnits)
{
    CorvaneHomeView &view = startWithNews();
    pull(view, GetParam().position);
    EXPECT_EQ(view.stripHeight(), GetParam().strip);
    // The list sits right under the filter and moves down by the strip's height.
    EXPECT_EQ(view.lsNews()->y(), view.dlFilter()->y() + view.dlFilter()->height() + GetParam().strip);
    release(view);
    // Only an open strip starts a refresh. Waiting for the one that should come keeps the test
    // sound on a loaded machine; the pause after it shows that no other comes.
    const int expected = GetParam().strip > 0 ? 2 : 1;
    // The result is not used, as the comparison after the pause decides. With an expected count of
    // 1 it returns at once, since the first request has been counted already.
    waitFor([&] { return server.requestCount(NewsPath) >= expected; }, 2000);
    testsupport::spin(50);
    EXPECT_EQ(server.requestCount(NewsPath), expected);
}

// The strip is the pull cut to whole units, from 0 to 40: -12.7 gives 12, -0.5 gives 0 and -100
// stops at 40. Without a pull past the top, as with 0 and 30, it stays shut.
INSTANTIATE_TEST_SUITE_P(NewsTab, PullStrip,
                         ::testing::Values(PullCase{-100, 40}, PullCase{-40, 40}, PullCase{-12.7, 12},
                                           PullCase{-1, 1}, PullCase{-0.5, 0}, PullCase{0, 0},
                                           PullCase{30, 0}));

TEST_F(NewsTab, RefreshShowsTheBusyStripUntilTheReplyAndIgnoresPulls)
{
    CorvaneHomeView &view = startWithNews();
    holdNews(server, Stories);

    pull(view, -100);
    release(view);
    EXPECT_TRUE(view.refreshing());
    EXPECT_EQ(view.liRefresh()->text(), CorvaneHomeView::RefreshingText);
    EXPECT_FALSE(view.biRefresh()->isHidden());
    pull(view, 0); // the list springs back: ignored while refreshing
    EXPECT_EQ(view.stripHeight(), 40);
    release(view); // each further release sends one more request
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 2; }));

    // Answers both held requests; the refresh ends with the newer one's reply.
    server.release(NewsPath);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    EXPECT_FALSE(view.stripInLayout());
    // The busy indicator goes one frame after the reply.
    EXPECT_TRUE(waitFor([&] { return view.biRefresh()->isHidden(); }));
    EXPECT_EQ(view.liRefresh()->text(), CorvaneHomeView::ReleaseText);
    // The first request plus two of the refresh.
    EXPECT_EQ(server.requestCount(NewsPath), 3);
}

// The lists differ in length (4 at first, 2 newer, 1 older), so the length alone shows which reply
// was used.
const QList<FeedEntry> NewerStories = {
    {QStringLiteral("Newer one"), QStringLiteral("http://news/corvanefc/10")},
    {QStringLiteral("Newer two"), QStringLiteral("http://news/corvanefc/11")},
};
const QList<FeedEntry> OlderStories = {{QStringLiteral("Older"), QStringLiteral("http://news/corvanefc/9")}};

// The parameter tells whether the refresh succeeds.
class FirstReplyDuringARefresh : public NewsTab, public ::testing::WithParamInterface<bool> {};

// The first request is still out when a refresh is sent: its reply answers nothing any more.
TEST_P(FirstReplyDuringARefresh, ChangesNothingAndTheRefreshDecides)
{
    const bool refreshSucceeds = GetParam();
    // Set before the start, so that the very first request is held too.
    holdNews(server, Stories);
    startApp();
    ASSERT_TRUE(waitFor([this] { return app->isInputEnabled() && server.heldCount(NewsPath) == 1; }));
    CorvaneHomeView &view = home();
    pull(view, -60);
    release(view);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 2; }));

    // Index 0 is the oldest request still held. Once it is released the refresh moves to index 0,
    // which is why the same index is released again below.
    server.releaseNth(NewsPath, 0);
    testsupport::spin(150);
    EXPECT_EQ(view.lsNews()->length(), 0);
    EXPECT_TRUE(view.refreshing());
    EXPECT_EQ(view.stripHeight(), 40);
    EXPECT_FALSE(view.biRefresh()->isHidden());
    // The first load counts as unanswered, so its indicator stays on.
    EXPECT_FALSE(view.biLoading()->isHidden());

    // Held requests take the body and status set last, so this decides the answer of the refresh
    // already sent.
    holdNews(server, NewerStories, refreshSucceeds ? 200 : 500);
    server.releaseNth(NewsPath, 0);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    EXPECT_TRUE(waitFor([&] { return view.biRefresh()->isHidden(); }));
    EXPECT_EQ(view.lsNews()->length(), refreshSucceeds ? NewerStories.size() : 0);
}

INSTANTIATE_TEST_SUITE_P(NewsTab, FirstReplyDuringARefresh, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &param) {
                             return param.param ? "RefreshAnswers" : "RefreshFails";
                         });

// Three releases during one refresh, answered out of order: only the newest request's answer
// shows and closes the strip; the older ones, replies or faults, change nothing.
TEST_F(NewsTab, OlderRepliesDuringARefreshChangeNothing)
{
    CorvaneHomeView &view = startWithNews();
    const auto shown = view.newsSource();
    holdNews(server, OlderStories);
    pull(view, -100);
    release(view);
    // While refreshing, a release sends a further request without a new pull.
    release(view);
    release(view);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 3; }));

    holdNews(server, OlderStories, 500); // the oldest fails
    server.releaseNth(NewsPath, 0);
    holdNews(server, OlderStories); // the middle one answers
    server.releaseNth(NewsPath, 0);
    // Time for both answers to arrive; a wait has nothing to watch for, as no change is expected.
    testsupport::spin(150);
    EXPECT_EQ(view.newsSource(), shown);
    EXPECT_TRUE(view.refreshing());
    EXPECT_EQ(view.stripHeight(), 40);

    holdNews(server, NewerStories);
    server.releaseNth(NewsPath, 0); // the newest
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    EXPECT_EQ(view.lsNews()->length(), NewerStories.size());
    // One at the start and three of the refresh.
    EXPECT_EQ(server.requestCount(NewsPath), 4);
}

// The newest answers first; an older reply that comes after it changes nothing.
TEST_F(NewsTab, AnOlderReplyAfterTheNewestChangesNothing)
{
    CorvaneHomeView &view = startWithNews();
    holdNews(server, NewerStories);
    pull(view, -100);
    release(view);
    release(view);
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 2; }));
    // Index 1 is the newer of the two; the older then stands alone at index 0.
    server.releaseNth(NewsPath, 1);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    // Taken after the newest reply, so a later replacement would show as another collection
    // object.
    const auto shown = view.newsSource();
    EXPECT_EQ(view.lsNews()->length(), NewerStories.size());

    holdNews(server, OlderStories);
    server.releaseNth(NewsPath, 0);
    testsupport::spin(150);
    EXPECT_EQ(view.newsSource(), shown);
    EXPECT_EQ(view.lsNews()->length(), NewerStories.size());
}

TEST_F(NewsTab, FailedRefreshClosesTheStripAndKeepsTheList)
{
    CorvaneHomeView &view = startWithNews();
    const auto before = view.newsSource();
    server.respond(NewsPath, "oops", 500);
    pull(view, -100);
    release(view);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.stripHeight(), 0);
    // Same collection object, so the failure neither emptied nor replaced it.
    EXPECT_EQ(view.newsSource(), before);
    EXPECT_EQ(view.lsNews()->length(), Stories.size());
    // Pulls work again.
    pull(view, -20);
    EXPECT_EQ(view.stripHeight(), 20);
}

TEST_F(NewsTab, FailedFirstRequestLeavesTheListAsItWas)
{
    server.respond(NewsPath, "", 503);
    startApp();
    ASSERT_TRUE(waitFor([this] { return server.requestCount(NewsPath) == 1; }));
    testsupport::spin(100);
    EXPECT_EQ(home().lsNews()->length(), 0);
    // The indicator stays on, since a failed first request changes nothing on the screen.
    // isHidden() reads the widget's own flag, whether or not its parents are shown.
    EXPECT_FALSE(home().biLoading()->isHidden());
}

TEST_F(NewsTab, ReplyWithoutCollectionEmptiesTheList)
{
    CorvaneHomeView &view = startWithNews();
    // A reply whose path finds no item still maps to an empty collection.
    server.respond(NewsPath, "<rss><channel></channel></rss>");
    pull(view, -40);
    release(view);
    ASSERT_TRUE(waitFor([&] { return !view.refreshing(); }));
    EXPECT_EQ(view.lsNews()->length(), 0);
    // The entries come from the configuration, not from the stories, so an empty feed leaves all
    // four.
    EXPECT_EQ(filterEntries(view).size(), 4);
}

// Entries whose mapped texts are all empty: the list shows them, each text read back empty.
class EmptyTextsReply : public NewsTab, public ::testing::WithParamInterface<const char *> {};

TEST_P(EmptyTextsReply, ShowsItsRowsWithEmptyTexts)
{
    server.respond(NewsPath, QByteArray("<rss><channel>") + GetParam() + "</channel></rss>");
    startApp();
    ASSERT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
    ASSERT_TRUE(waitFor([this] { return home().lsNews()->length() == 1; }));
    CorvaneHomeView &view = home();
    (void)view.lsNews()->grab(); // the rows paint what they show
    auto *row = qobject_cast<newsRenderer *>(view.lsNews()->rendererAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->lbTitle()->text(), QString());
    const auto item = std::dynamic_pointer_cast<Item>(view.newsSource()->getItemAt(0).record());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), QString());
}

// Three ways to write an empty text: an empty element, a self-closing one and an empty CDATA
// section.
INSTANTIATE_TEST_SUITE_P(NewsTab, EmptyTextsReply,
                         ::testing::Values("<item><title></title></item>",
                                           "<item><title/><link/><description/></item>",
                                           "<item><title><![CDATA[]]></title><pubDate></pubDate></item>"));

TEST_F(NewsTab, TapOpensTheStoryEveryTimeAndClosingKeepsTheListWhole)
{
    CorvaneHomeView &view = startWithNews();
    auto *nav = app->theNewsViewNav;
    const auto collection = view.newsSource();
    // The middle of the second row, "Online extra"; this holds while the list is scrolled to its
    // top.
    const QPoint row1 =
        QPoint(view.lsNews()->width() / 2, newsRenderer::RowHeight + newsRenderer::RowHeight / 2);
    QTest::mouseClick(view.lsNews(), Qt::LeftButton, {}, row1);
    ASSERT_EQ(nav->length(), 2);
    auto *story = qobject_cast<NewsStory *>(nav->activeView());
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(waitFor([&] { return story->isCreationComplete(); }));
    EXPECT_EQ(story->title(), u"Online extra");
    ASSERT_NE(webViews.last(), nullptr);
    EXPECT_EQ(webViews.last()->loads(), QList<QUrl>{QUrl(QStringLiteral("http://news/gazetteonline/2"))});

    QTest::mouseClick(story->closeButton(), Qt::LeftButton);
    // The home view stays alive below the story, so the same object becomes active again with its
    // list unchanged.
    ASSERT_TRUE(waitFor([&] { return nav->length() == 1 && nav->activeView() == &view; }));
    EXPECT_EQ(webViews.liveCount(), 0);
    EXPECT_EQ(view.newsSource(), collection);
    // With the selection cleared, a tap on the same row is a new choice and can open the story
    // again.
    EXPECT_EQ(view.lsNews()->selectedIndex(), -1);
    // The same story again opens again.
    QTest::mouseClick(view.lsNews(), Qt::LeftButton, {}, row1);
    ASSERT_EQ(nav->length(), 2);
    // Fetched again, as the first story view was popped.
    story = qobject_cast<NewsStory *>(nav->activeView());
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(waitFor([&] { return story->isCreationComplete(); }));
    EXPECT_EQ(story->title(), u"Online extra");
    EXPECT_EQ(server.requestCount(NewsPath), 1);
}

TEST(ProcessStorySource, FirstMatchingTokenWinsAndNamesPairByPosition)
{
    ClubConfig config;
    const auto story = [&config](const std::optional<QString> &link) { return config.sourceNameOf(link); };
    EXPECT_EQ(story(QStringLiteral("http://x/gazette")), QString()); // no sources yet
    // Tokens and names pair by position. There are four tokens but three names, so "bbc" is left
    // without one.
    config.sources = QStringList{QStringLiteral("allsources"), QStringLiteral("gazette"),
                                 QStringLiteral("gazetteonline"), QStringLiteral("bbc")};
    config.sourceNames =
        QStringList{QStringLiteral("All"), QStringLiteral("Gazette"), QStringLiteral("Online")};
    // The tokens are tried in list order: "gazetteonline" contains "gazette", which comes earlier,
    // so the name is Gazette and not Online. A token found without a name gives no value; no token
    // found, or no link, gives an empty text.
    const struct {
        std::optional<QString> link;
        std::optional<QString> name;
    } cases[] = {
        {QStringLiteral("http://x/gazetteonline/1"), QStringLiteral("Gazette")}, // list order, not best match
        {QStringLiteral("http://x/allsources/1"), QStringLiteral("All")},
        {QStringLiteral("http://bbc/1"), std::nullopt},    // token without a name: unset
        {QStringLiteral("http://x/Gazette/1"), QString()}, // case-sensitive
        {QStringLiteral("http://x/other"), QString()},
        {QString(), QString()},
        {std::nullopt, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(story(c.link), c.name) << c.link.value_or(QStringLiteral("<absent>")).toStdString();
}

} // namespace

namespace {

TEST_F(NewsTab, ReplyAfterTheScreenIsGoneReachesNothing)
{
    holdNews(server, Stories);
    startApp();
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 1; }));
    // The screen, its service and its result holder go while their request is still out.
    app.reset();
    server.release(NewsPath);
    // The release has taken effect when nothing is held any more; before that the pause below
    // would prove nothing.
    ASSERT_TRUE(waitFor([this] { return server.heldCount(NewsPath) == 0; }));
    // Give the reply time to arrive where the screen was; under the sanitizers a handler that
    // ran on the dead screen fails here.
    spin(100);
}

} // namespace
