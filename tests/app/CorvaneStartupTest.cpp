/*
 * Starts the app against a loopback server and checks what the configuration reply sets in motion:
 * input enabled, the record stored, the tab bar coloured, analytics started and perhaps a seventh
 * tab, or one alert and none of these after a fault. A test that needs a special reply arranges it
 * before startApp, since that call lets the request go out, and then waits before it reads the
 * app's state. Where timing matters, the reply is held at the server or awaited inside the
 * initialise event, which places it after or before creation complete.
 */
#include "configs/ClubConfig.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/ClubConfig1.h"
#include "views/CorvaneHomeView.h"
#include "views/CorvanePodcasts.h"

#include "platform/rpc/CallResponder.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <QTest>

using namespace testsupport;

namespace {

class CorvaneStartup : public AppFixture {
protected:
    // Waits until the configuration reply has been handled one way or the other.
    bool configurationHandled()
    {
        // True for either outcome, enabled input after a good reply or an alert after a bad one,
        // so a caller still has to check which of the two it got. Waiting for input alone would
        // sit out the whole timeout when the configuration fails.
        return waitFor([this] { return app->isInputEnabled() || !alerts().isEmpty(); });
    }
};

TEST_F(CorvaneStartup, ConstructionDisablesInputAndMakesSixTabsWithTheNewsFirst)
{
    Corvane &a = makeApp();
    EXPECT_FALSE(a.isInputEnabled());
    ASSERT_EQ(a.navigatorCount(), 6);
    EXPECT_EQ(a.navigatorAt(0), a.theNewsViewNav);
    EXPECT_TRUE(a.theNewsViewNav->firstViewClass().is<CorvaneHomeView>());
    // Nothing goes out before the app is initialised.
    testsupport::spin(50);
    // Constructing the app must not send anything by itself. The spin before this gives a wrongly
    // queued request time to reach the server and be counted.
    EXPECT_EQ(server.requestCount(ConfigPath), 0);
}

TEST_F(CorvaneStartup, SendsTheConfigurationRequestOnceWithTheClubId)
{
    startApp();
    ASSERT_TRUE(configurationHandled());
    // Keeps events running after the reply was handled, so that a second request would arrive
    // before the count is taken.
    testsupport::spin(100);
    const auto requests = server.requests(ConfigPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, "GET");
    EXPECT_EQ(requests.first().query,
              (LoopbackServer::Fields{{QStringLiteral("clubid"), QStringLiteral("49")}}));
}

TEST_F(CorvaneStartup, ResultEnablesInputStoresTheRecordAndStartsEverything)
{
    Corvane &a = startApp();
    ASSERT_TRUE(configurationHandled());
    EXPECT_TRUE(a.isInputEnabled());
    ASSERT_NE(context.clubConfig.theConfig, nullptr);
    // Compares pointers, not contents: the last result and the club configuration must share one
    // record.
    EXPECT_EQ(a.getDataResult().lastResult().record(), context.clubConfig.theConfig);
    EXPECT_EQ(context.clubConfig.theConfig->clubName(), u"Corvane");
    EXPECT_EQ(context.clubConfig.theConfig->liveTableUrl(), u"http://127.0.0.1/table");
    EXPECT_EQ(context.clubConfig.sources,
              (QStringList{QStringLiteral("allsources"), QStringLiteral("corvanefc"),
                           QStringLiteral("harbourgazette"), QStringLiteral("gazetteonline")}));
    // 556683 is 0x087E8B: 8 * 65536 + 126 * 256 + 139. The tab bar's base colour on the next line
    // is the same number split into its red, green and blue bytes.
    EXPECT_EQ(a.toolBarColour(), 556683);
    EXPECT_EQ(a.tabBar()->baseColour(), qRgb(0x08, 0x7E, 0x8B));
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.gameId(), context.settings.analyticsGameId);
    EXPECT_TRUE(analytics.hasKey(context.settings.analyticsGameKey));
    EXPECT_EQ(analytics.version(), QCoreApplication::applicationVersion());
    // The news-source table is asked for once.
    EXPECT_TRUE(waitFor([this] { return server.requestCount(TablePath) == 1; }));
    EXPECT_TRUE(alerts().isEmpty());
}

// Feeds the sample's fields in reverse order, which shows that a field is found by its element
// name and not by its position.
TEST_F(CorvaneStartup, AllTwentyThreeFieldsFillInAnyOrder)
{
    // The fields of the sample, reversed.
    QByteArray reversed = "<clubconfig>";
    const QByteArray sample = clubConfigXml();
    QList<QByteArray> lines = sample.split('\n');
    // Walks the sample from its last line to its first. This relies on each field standing on a
    // line of its own; the XML declaration and both clubconfig tags are left out, because the root
    // is written again by hand around the reversed fields.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (const QByteArray &line = lines[i];
            line.trimmed().startsWith('<') && !line.contains("clubconfig") && !line.startsWith("<?"))
            reversed += line.trimmed();
    reversed += "</clubconfig>";
    server.respond(ConfigPath, reversed);
    startApp();
    ASSERT_TRUE(configurationHandled());
    const auto &r = *context.clubConfig.theConfig;
    const auto &info = r.recordClass();
    // Asserted rather than expected, because the loop below indexes 23 properties and would run
    // past a shorter list.
    ASSERT_EQ(info.properties.size(), 23u);
    // isText is checked for each property by number, so a field that was skipped is named in the
    // failure message.
    for (int i = 0; i < 23; ++i)
        EXPECT_TRUE(r.propertyValue(i).isText()) << info.properties[std::size_t(i)].name.toStdString();
    EXPECT_EQ(r.title(), u"Corvane FC");
    EXPECT_EQ(r.iOSInterstitialAdId(), u"ca-app-pub-0000000000004949/2000004902");
}

// One form of the podcastUrl element and the number of tabs it must lead to: the six made at
// construction, or seven with the podcasts appended.
struct PodcastCase {
    const char *name;
    QByteArray element; // empty: no podcastUrl element at all
    int tabs;
};

class PodcastTab : public CorvaneStartup, public ::testing::WithParamInterface<PodcastCase> {};

TEST_P(PodcastTab, IsAppendedUnlessPodcastUrlIsTheEmptyText)
{
    // Takes podcastUrl out of the sample and puts the case's element in its place; the rest of the
    // configuration stays valid, so a different tab count can come from this field alone.
    server.respond(ConfigPath, clubConfigXmlWithout({QStringLiteral("podcastUrl")}, GetParam().element));
    Corvane &a = startApp();
    ASSERT_TRUE(configurationHandled());
    ASSERT_EQ(a.navigatorCount(), GetParam().tabs);
    if (GetParam().tabs == 7) {
        EXPECT_TRUE(a.navigatorAt(6)->firstViewClass().is<CorvanePodcasts>());
        // The podcasts tab carries an icon and no label; its name appears as the title of the view
        // once that is made.
        EXPECT_TRUE(a.navigatorAt(6)->label().isEmpty());
        EXPECT_FALSE(a.navigatorAt(6)->icon().isNull());
        // Made when first shown.
        EXPECT_EQ(a.navigatorAt(6)->activeView(), nullptr);
        a.setSelectedIndex(6);
        ASSERT_NE(a.navigatorAt(6)->activeView(), nullptr);
        EXPECT_EQ(a.navigatorAt(6)->activeView()->title(), u"Podcasts");
    }
}

// Absent and empty are different: a missing element still gives the seventh tab, while an element
// present with no text, in either spelling, suppresses it. A single blank counts as text, so it
// gives the tab too.
INSTANTIATE_TEST_SUITE_P(Corvane, PodcastTab,
                         ::testing::Values(PodcastCase{"absent", {}, 7},
                                           PodcastCase{"empty", "<podcastUrl></podcastUrl>", 6},
                                           PodcastCase{"selfClosing", "<podcastUrl/>", 6},
                                           PodcastCase{"blank", "<podcastUrl> </podcastUrl>", 7},
                                           PodcastCase{"address", "<podcastUrl>http://x/p</podcastUrl>", 7}),
                         [](const auto &param) { return std::string(param.param.name); });

struct ColourCase {
    const char *name;
    QByteArray subColour1;
    QRgb expected;
};

// Checks the path from the reply's text to the painted bar; the conversion alone has its own cases
// in ClubConfigTest.cpp.
class TabBarColour : public CorvaneStartup, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TabBarColour, ComesFromSubColour1)
{
    server.respond(ConfigPath,
                   clubConfigXmlWithout({QStringLiteral("subColour1")},
                                        "<subColour1>" + GetParam().subColour1 + "</subColour1>"));
    Corvane &a = startApp();
    ASSERT_TRUE(configurationHandled());
    EXPECT_EQ(a.tabBar()->baseColour(), GetParam().expected);
}

// 1193046 and 0x123456 are the same number, giving the bytes 0x12, 0x34 and 0x56. Text that is not
// a number, the #123456 form included, becomes 0 and so a black bar.
INSTANTIATE_TEST_SUITE_P(Corvane, TabBarColour,
                         ::testing::Values(ColourCase{"decimal", "1193046", qRgb(0x12, 0x34, 0x56)},
                                           ColourCase{"hex", "0x123456", qRgb(0x12, 0x34, 0x56)},
                                           ColourCase{"hash", "#123456", qRgb(0, 0, 0)},
                                           ColourCase{"junk", "teal", qRgb(0, 0, 0)},
                                           ColourCase{"blank", "  ", qRgb(0, 0, 0)}),
                         [](const auto &param) { return std::string(param.param.name); });

// One way for the configuration to fail. arrange runs after the fixture is set up and before the
// app starts, so it can change the server's reply, the settings or the network timeout.
struct FaultCase {
    const char *name;
    std::function<void(CorvaneStartup &, LoopbackServer &, AppContext &)> arrange;
    // An upper bound on the requests that may reach the server. The closed case raises it to the
    // limit the server helper names for a dropped connection.
    int maxRequests = 1;
};

class ConfigurationFault : public CorvaneStartup, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ConfigurationFault, ShowsTheAlertOnceAndStartsNothing)
{
    GetParam().arrange(*this, server, context);
    Corvane &a = startApp();
    ASSERT_TRUE(waitFor([this] { return !alerts().isEmpty(); }, 8000));
    // Lets a second alert, a retry or a late table request show up before the counts below are
    // read.
    testsupport::spin(200);
    const auto shown = alerts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->text(), Corvane::NoConnectionText);
    EXPECT_EQ(shown.first()->windowTitle(), Corvane::NoConnectionTitle);
    EXPECT_FALSE(a.isInputEnabled());
    EXPECT_EQ(context.clubConfig.theConfig, nullptr);
    EXPECT_EQ(a.navigatorCount(), 6);
    EXPECT_FALSE(analytics.isStarted());
    EXPECT_EQ(push.made, 0); // the device is never registered in this run
    EXPECT_EQ(server.requestCount(TablePath), 0);
    // At most, not exactly: the refused case points the app at another address, so its request
    // need not reach this server at all.
    EXPECT_LE(server.requestCount(ConfigPath), GetParam().maxRequests); // nothing retries
}

// Each case breaks a different step. The http500 one sends the well-formed sample, so the status
// alone must be enough to reject it.
INSTANTIATE_TEST_SUITE_P(
    Corvane, ConfigurationFault,
    ::testing::Values(FaultCase{"notXml", [](auto &, LoopbackServer &s,
                                             AppContext &) { s.respond(ConfigPath, "<html><body>"); }},
                      FaultCase{"http500", [](auto &, LoopbackServer &s,
                                              AppContext &) { s.respond(ConfigPath, clubConfigXml(), 500); }},
                      FaultCase{"refused",
                                [](auto &, LoopbackServer &, AppContext &c) {
                                    c.settings.mainBase = LoopbackServer::refusedUrl();
                                }},
                      FaultCase{"timeout",
                                [](CorvaneStartup &fixture, LoopbackServer &s, AppContext &) {
                                    LoopbackServer::Reply never;
                                    never.mode = LoopbackServer::Mode::Never;
                                    s.setReply(ConfigPath, never);
                                    // Without this short limit the unanswered request could
                                    // outlast the 8000 ms the test waits for the alert.
                                    fixture.network.setTransferTimeout(std::chrono::milliseconds(300));
                                }},
                      FaultCase{"closed",
                                [](auto &, LoopbackServer &s, AppContext &) {
                                    LoopbackServer::Reply closed;
                                    closed.mode = LoopbackServer::Mode::Close;
                                    s.setReply(ConfigPath, closed);
                                },
                                LoopbackServer::MostRequestsWhenClosed}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(CorvaneStartup, OtherTabsCannotBeSelectedBeforeTheConfiguration)
{
    LoopbackServer::Reply held;
    held.body = clubConfigXml();
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(ConfigPath, held);
    Corvane &a = startApp();
    // The request has arrived and its reply is held back, so the app is certain to be still
    // waiting while the first click is made.
    ASSERT_TRUE(waitFor([this] { return server.heldCount(ConfigPath) == 1; }));
    // A click on the squad tab while input is disabled does nothing.
    auto *squadButton = a.tabBar()->buttonAt(1);
    QTest::mouseClick(squadButton, Qt::LeftButton);
    EXPECT_EQ(a.selectedIndex(), 0);
    EXPECT_EQ(a.navigatorAt(1)->activeView(), nullptr);
    server.release(ConfigPath);
    ASSERT_TRUE(configurationHandled());
    // The same click on the same button now works, which proves that the disabled input stopped
    // the first one and not a click that missed.
    QTest::mouseClick(squadButton, Qt::LeftButton);
    EXPECT_EQ(a.selectedIndex(), 1);
    ASSERT_NE(a.navigatorAt(1)->activeView(), nullptr);
    EXPECT_EQ(a.navigatorAt(1)->activeView()->title(), u"Squad");
}

// Forces the early order: the reply is handled while the app is still inside its initialise event,
// before creation is complete.
TEST_F(CorvaneStartup, ReplyBeforeCreationComplete)
{
    platform::Subscriptions subs;
    Corvane &a = makeApp();
    bool handledBeforeCreationComplete = false;
    // The app's own initialise handler, added first, has sent the request; hold creation back
    // until its reply has been handled.
    subs += platform::listen<platform::ui::InitializeEvent>(a, [&](const platform::ui::InitializeEvent &) {
        // configurationHandled must come first in the condition: it runs the events that bring the
        // reply in, and the two flags are read after it. Read earlier, they would say nothing
        // about the moment of the reply.
        handledBeforeCreationComplete = configurationHandled() && !a.isCreationComplete() && !a.hasLoaded();
    });
    startApp();
    EXPECT_TRUE(handledBeforeCreationComplete);
    EXPECT_TRUE(a.hasLoaded());
    EXPECT_TRUE(a.isInputEnabled());
    EXPECT_NE(context.clubConfig.theConfig, nullptr);
    // Six tabs from construction plus the podcasts, appended although creation was not yet
    // complete.
    EXPECT_EQ(a.navigatorCount(), 7);
    // Tab changes are followed from creation complete on.
    a.setSelectedIndex(2);
    EXPECT_EQ(a.selectedIndex(), 2);
}

// The opposite order: holding the reply lets startApp finish loading first, with input still
// disabled, and the release then brings the app to the same seven tabs.
TEST_F(CorvaneStartup, ReplyAfterCreationComplete)
{
    LoopbackServer::Reply held;
    held.body = clubConfigXml();
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(ConfigPath, held);
    Corvane &a = startApp();
    EXPECT_TRUE(a.hasLoaded());
    EXPECT_FALSE(a.isInputEnabled());
    ASSERT_TRUE(waitFor([this] { return server.heldCount(ConfigPath) == 1; }));
    server.release(ConfigPath);
    ASSERT_TRUE(configurationHandled());
    EXPECT_TRUE(a.isInputEnabled());
    EXPECT_EQ(a.navigatorCount(), 7);
}

} // namespace
