// Push handling of the app: push start, stories from messages and from the launch argument in
// both orders of creation complete and configuration, unsafe links, and the registration posts
// over real HTTP.
#include "StoryLink.h"
#include "skins/skinnedTVNAWithAds.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "views/NewsStory.h"

#include "platform/extensions/PushProtocol.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

using namespace testsupport;
using platform::extensions::encodeLaunchArgument;
using platform::extensions::PushValues;

namespace {

const QString RegisterPath = QStringLiteral("/fanlane/gcm/regdevice.php");
const QString UnregisterPath = QStringLiteral("/fanlane/gcm/unregdevice.php");
const QString StoryA = QStringLiteral("http://127.0.0.1/stories/a.html");
const QString StoryB = QStringLiteral("http://127.0.0.1/stories/b.html");

// The skin's calls, without advertising.
class RecordingSkin final : public skinnedTVNAWithAds {
public:
    using skinnedTVNAWithAds::skinnedTVNAWithAds;
    // Only notes the delay, so a test can see what was scheduled without waiting for it.
    void delayedInterstitial(int delay) override { delays << delay; }
    // In milliseconds, in the order of the calls. An empty list means that no interstitial was
    // asked for.
    QList<int> delays;
};

// Builds a launch argument with the platform's own encoder, so that it has the form the
// application expects to read.
QString launchArgument(const QString &title, const QString &info)
{
    return encodeLaunchArgument({{QStringLiteral("title"), title}, {QStringLiteral("info"), info}});
}

class PushHandling : public AppFixture {
protected:
    // The skin has to be set between making and starting the application, so that calls made
    // during the start are recorded too.
    Corvane &makeRecordedApp()
    {
        Corvane &a = makeApp();
        skin = new RecordingSkin(context);
        a.setSkin(skin);
        return a;
    }

    // Configuration and push start before the window's creation completes; `between` runs
    // after push start, still before creation complete.
    Corvane &startWithConfigurationFirst(const std::function<void()> &between)
    {
        platform::Subscriptions subs;
        Corvane &a = makeRecordedApp();
        bool inOrder = false;
        // Holds up the start from inside the initialize event. The wait runs the event loop there,
        // so the configuration arrives and push starts while creation cannot yet complete.
        // `between` then runs in that gap.
        subs +=
            platform::listen<platform::ui::InitializeEvent>(a, [&](const platform::ui::InitializeEvent &) {
                // True only if the client exists and the application has not finished loading. If
                // the event never came, the flag would keep its initial false and the check after
                // startApp() would fail.
                inOrder = waitFor([&] { return push.client != nullptr; }) && !a.hasLoaded();
                between();
            });
        startApp();
        EXPECT_TRUE(inOrder);
        return a;
    }

    // Creation complete first, then the configuration and push start.
    Corvane &startWithConfigurationAfter()
    {
        // The result is not needed here, because startApp() starts the application that was just
        // made.
        makeRecordedApp();
        Corvane &a = startApp();
        EXPECT_TRUE(waitFor([&] { return push.client != nullptr; }));
        return a;
    }

    [[nodiscard]] platform::ui::ViewNavigator *news() const { return app->theNewsViewNav; }
    // The story links on the news tab's stack, bottom first.
    [[nodiscard]] QList<StoryLink> storiesOnNews() const
    {
        QList<StoryLink> found;
        // The pointer form of any_cast gives null for an entry that holds another type or nothing,
        // so such screens are passed over without an exception.
        for (int i = 0; i < news()->length(); ++i)
            if (const auto *link = std::any_cast<StoryLink>(&news()->dataAt(i)))
                found << *link;
        return found;
    }

    // Null until one of the two start helpers has run.
    RecordingSkin *skin = nullptr;
};

TEST_F(PushHandling, StartConfiguresTheClientAndRegistersANewDevice)
{
    // Must be set before the start, because the sender id is handed over when the client is made.
    context.settings.pushSenderId = QStringLiteral("12345678901");
    startWithConfigurationAfter();
    EXPECT_EQ(push.made, 1);
    EXPECT_EQ(push.senderId, u"12345678901");
    FakePushClient &c = *push.client;
    EXPECT_EQ(c.iconPath, u"icons/Corvane/icon1024.png");
    EXPECT_TRUE(c.vibrate);
    EXPECT_TRUE(c.showWhileRunning);
    // The order counts as well: the manifest check and the resources come before the registration.
    EXPECT_EQ(c.calls, (QStringList{QStringLiteral("checkManifest"), QStringLiteral("refreshResources"),
                                    QStringLiteral("registerDevice")}));
    spin(100);
    EXPECT_EQ(server.requestCount(RegisterPath), 0); // nothing until the client reports
}

TEST_F(PushHandling, AnAlreadyRegisteredDeviceIsNotRegisteredAgainNorPosted)
{
    // Stands for a device that is registered from an earlier run, so the client knows its id from
    // the start.
    push.initialId = QStringLiteral("known-id");
    startWithConfigurationAfter();
    EXPECT_EQ(push.client->registerCalls(), 0);
    spin(100);
    EXPECT_EQ(server.requestCount(RegisterPath), 0);
    // Until the client reports a registration.
    push.client->reportRegistered(QStringLiteral("renewed-id"));
    // Only a report from the client leads to a post, and the known id alone does not.
    ASSERT_TRUE(waitFor([&] { return server.requestCount(RegisterPath) == 1; }));
    EXPECT_EQ(server.requests(RegisterPath).first().formValue(QStringLiteral("deviceRegId")), u"renewed-id");
}

TEST_F(PushHandling, RegistrationPostIsAnOrderedPercentEncodedForm)
{
    startWithConfigurationAfter();
    // Holds characters with a meaning of their own in a form (plus, equals sign, ampersand and
    // blank) and one outside ASCII.
    push.client->reportRegistered(QStringLiteral("APA91b+x/y=z&w ü:1"));
    ASSERT_TRUE(waitFor([&] { return server.requestCount(RegisterPath) == 1; }));
    const auto request = server.requests(RegisterPath).first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(request.query.isEmpty());
    // Variable order and every reserved character encoded, so "+" cannot turn into a blank.
    EXPECT_EQ(request.body, "deviceRegId=APA91b%2Bx%2Fy%3Dz%26w%20%C3%BC%3A1&clubId=49");
    // Decoded again, the id is exactly the one the client reported, and the ampersand inside it
    // has not split the field.
    EXPECT_EQ(request.form,
              (LoopbackServer::Fields{{QStringLiteral("deviceRegId"), QStringLiteral("APA91b+x/y=z&w ü:1")},
                                      {QStringLiteral("clubId"), QStringLiteral("49")}}));
}

TEST_F(PushHandling, UnregistrationSendsTheIdThatWasRegistered)
{
    startWithConfigurationAfter();
    // The two reports follow each other without a turn of the event loop. The id must therefore be
    // remembered from the report itself and not from the server's answer.
    push.client->reportRegistered(QStringLiteral("abc+1"));
    push.client->reportUnregistered();
    ASSERT_TRUE(waitFor([&] { return server.requestCount(UnregisterPath) == 1; }));
    const auto request = server.requests(UnregisterPath).first();
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "deviceRegId=abc%2B1");
    // Known no longer: a second report posts nothing.
    push.client->reportUnregistered();
    spin(100);
    EXPECT_EQ(server.requestCount(UnregisterPath), 1);
}

TEST_F(PushHandling, UnregistrationOfADeviceRegisteredBeforeThisRunSendsItsId)
{
    // No registration is reported in this run, so the id to send can only come from the client's
    // initial state.
    push.initialId = QStringLiteral("from-last-run");
    startWithConfigurationAfter();
    push.client->reportUnregistered();
    ASSERT_TRUE(waitFor([&] { return server.requestCount(UnregisterPath) == 1; }));
    EXPECT_EQ(server.requests(UnregisterPath).first().body, "deviceRegId=from-last-run");
}

TEST_F(PushHandling, NothingIsPostedWithoutAnId)
{
    startWithConfigurationAfter();
    // Comes first on purpose: after a registration with a real id this report would post.
    push.client->reportUnregistered(); // no id known
    push.client->reportRegistered({}); // a registration with an empty id
    spin(150);
    EXPECT_EQ(server.requestCount(RegisterPath), 0);
    EXPECT_EQ(server.requestCount(UnregisterPath), 0);
}

TEST_F(PushHandling, ErrorsOfEveryKindAreIgnored)
{
    using Kind = platform::extensions::PushErrorEvent::Kind;
    startWithConfigurationAfter();
    for (Kind kind : {Kind::Error, Kind::Recoverable, Kind::Registration, Kind::Resource})
        push.client->reportError(kind);
    spin(100);
    // Still the one registration from the start. An error does not lead to another try.
    EXPECT_EQ(push.client->registerCalls(), 1);
    EXPECT_TRUE(alerts().isEmpty());
    // A length of 1 is the tab's own first screen, with no story pushed on it.
    EXPECT_EQ(news()->length(), 1);
}

// When the story arrives relative to creation complete, and how.
struct TimingCase {
    const char *name;
    // Chooses the start helper. True delivers the story before creation completes, when it has to
    // wait, and false delivers it to a running application.
    bool configurationFirst;
    // Takes the fixture, so a row can use either the push client or the launch source.
    std::function<void(PushHandling &)> deliver;
    QString expectedLink;
};

class StoryTiming : public PushHandling, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(StoryTiming, OpensTheLatestStoryOnceInTheNewsTab)
{
    const TimingCase &c = GetParam();
    if (c.configurationFirst) {
        startWithConfigurationFirst([&] {
            c.deliver(*this);
            // A launch is delivered on a later turn of the loop: still before creation complete.
            waitFor([&] { return app->AutoLoaditem().has_value(); }, 1000);
            // Confirms that the delivery fell into the intended gap. Had the application loaded by
            // now, the row would test the other order.
            EXPECT_FALSE(app->hasLoaded());
        });
    } else {
        startWithConfigurationAfter();
        c.deliver(*this);
    }
    ASSERT_TRUE(waitFor([&] { return news()->length() == 2; }));
    // Gives a second, unwanted screen time to appear before the stories are counted.
    spin(50);
    const QList<StoryLink> stories = storiesOnNews();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.first().link, c.expectedLink);
    EXPECT_NE(qobject_cast<NewsStory *>(news()->activeView()), nullptr);
    EXPECT_EQ(app->selectedIndex(), 0);
    // One interstitial 10 s after creation complete, only for a story that was waiting.
    EXPECT_EQ(skin->delays, c.configurationFirst ? QList<int>{10000} : QList<int>{});
}

// In "twoMessagesBeforeCreationComplete" A waits first, B takes its place, and only B is opened.
// In "unsafeMessageLeavesTheWaitingStory" the second link is refused before it is stored, so A is
// still the one that opens.
INSTANTIATE_TEST_SUITE_P(
    Push, StoryTiming,
    ::testing::Values(
        TimingCase{"messageAfterCreationComplete", false,
                   [](PushHandling &f) { f.push.client->deliver(QStringLiteral("A"), StoryA); }, StoryA},
        TimingCase{"messageBeforeCreationComplete", true,
                   [](PushHandling &f) { f.push.client->deliver(QStringLiteral("A"), StoryA); }, StoryA},
        TimingCase{"twoMessagesBeforeCreationComplete", true,
                   [](PushHandling &f) {
                       f.push.client->deliver(QStringLiteral("A"), StoryA);
                       f.push.client->deliver(QStringLiteral("B"), StoryB);
                   },
                   StoryB},
        TimingCase{"unsafeMessageLeavesTheWaitingStory", true,
                   [](PushHandling &f) {
                       f.push.client->deliver(QStringLiteral("A"), StoryA);
                       f.push.client->deliver(QStringLiteral("B"), QStringLiteral("javascript:alert(1)"));
                   },
                   StoryA},
        TimingCase{"launchBeforeCreationComplete", true,
                   [](PushHandling &f) { f.launch.launch({launchArgument(QStringLiteral("A"), StoryA)}); },
                   StoryA},
        TimingCase{"launchAfterCreationComplete", false,
                   [](PushHandling &f) { f.launch.launch({launchArgument(QStringLiteral("A"), StoryA)}); },
                   StoryA}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(PushHandling, TheLaunchHeldSinceStartIsOpenedWhenPushStarts)
{
    // As main() does: the command line's launch is there long before push start.
    launch.launch({launchArgument(QStringLiteral("Launch story"), StoryA), QStringLiteral("ignored")});
    startWithConfigurationAfter();
    ASSERT_TRUE(waitFor([&] { return news()->length() == 2; }));
    const auto stories = storiesOnNews();
    ASSERT_EQ(stories.size(), 1);
    EXPECT_EQ(stories.first().title, u"Launch story");
    EXPECT_EQ(stories.first().link, StoryA);
}

TEST_F(PushHandling, ALaunchWithoutArgumentsOpensNothingAndEndsListening)
{
    launch.launch({});
    startWithConfigurationAfter();
    // The held launch is gone once the listener has taken it. Waiting for this makes sure that the
    // next launch really is a second one.
    ASSERT_TRUE(waitFor([&] { return !launch.hasHeldLaunch(); }));
    launch.launch({launchArgument(QStringLiteral("Later"), StoryA)});
    spin(100);
    EXPECT_EQ(news()->length(), 1);
    EXPECT_TRUE(launch.hasHeldLaunch()); // nobody listens any more
}

TEST_F(PushHandling, ALaunchArgumentWithoutTheMarkerOpensNothingAndEndsListening)
{
    // Names a title and a web link in percent-encoded form, but lacks the marker that
    // launchArgument() would add. Content that looks right is not enough to open a story.
    launch.launch(
        {QStringLiteral("%7B%22title%22%3A%22A%22%2C%22info%22%3A%22http%3A%2F%2F127.0.0.1%2F%22%7D")});
    startWithConfigurationAfter();
    ASSERT_TRUE(waitFor([&] { return !launch.hasHeldLaunch(); }));
    launch.launch({launchArgument(QStringLiteral("Later"), StoryA)});
    spin(100);
    EXPECT_EQ(news()->length(), 1);
}

TEST_F(PushHandling, AMessageOverAStoryPushesAnotherFromAnyTab)
{
    startWithConfigurationAfter();
    push.client->deliver(QStringLiteral("A"), StoryA);
    ASSERT_TRUE(waitFor([&] { return news()->length() == 2; }));
    // Moves away from the news tab, so that the return to tab 0 below is the work of the message.
    app->setSelectedIndex(2);
    ASSERT_EQ(app->selectedIndex(), 2);
    push.client->deliver(QStringLiteral("B"), StoryB);
    // The tab's first screen and the stories A and B: a new story goes on top and does not replace
    // the one below.
    ASSERT_TRUE(waitFor([&] { return news()->length() == 3; }));
    EXPECT_EQ(app->selectedIndex(), 0);
    const auto stories = storiesOnNews();
    ASSERT_EQ(stories.size(), 2);
    EXPECT_EQ(stories.last().link, StoryB);
    EXPECT_EQ(stories.last().title, u"B");
    // Both messages came after creation completed, and the interstitial belongs only to a story
    // that had to wait.
    EXPECT_TRUE(skin->delays.isEmpty());
}

// Links a message may carry that must open nothing.
class UnsafeLink : public PushHandling, public ::testing::WithParamInterface<const char16_t *> {};

TEST_P(UnsafeLink, OpensNothing)
{
    startWithConfigurationAfter();
    // Tab 1 is selected so that a refused link which still switched to the news tab would be
    // noticed.
    app->setSelectedIndex(1);
    // The same link is sent as a message and then as a launch, since both ways must refuse it.
    push.client->deliver(QStringLiteral("Bad"), QString::fromUtf16(GetParam()));
    launch.launch({launchArgument(QStringLiteral("Bad"), QString::fromUtf16(GetParam()))});
    spin(100);
    EXPECT_EQ(news()->length(), 1);
    EXPECT_EQ(app->selectedIndex(), 1);
    // Nothing may be left waiting either, or it could be opened later.
    EXPECT_FALSE(app->AutoLoaditem().has_value());
}

// Covers other schemes, a relative path, an empty text and an http address without a host.
INSTANTIATE_TEST_SUITE_P(Push, UnsafeLink,
                         ::testing::Values(u"javascript:alert(1)", u"file:///etc/passwd", u"data:text/html,x",
                                           u"ftp://127.0.0.1/a", u"/stories/relative.html", u"", u"http://"));

TEST_F(PushHandling, AMessageWithoutInfoOpensNothingAndOneWithoutTitleOpens)
{
    startWithConfigurationAfter();
    // The "info" key is missing here altogether, which is a different case from the empty link
    // among the UnsafeLink values.
    push.client->deliver(PushValues{{QStringLiteral("title"), QStringLiteral("No link")}});
    spin(50);
    EXPECT_EQ(news()->length(), 1);
    push.client->deliver(PushValues{{QStringLiteral("info"), StoryA}});
    ASSERT_TRUE(waitFor([&] { return news()->length() == 2; }));
    // A missing title stays without a value and is not turned into an empty text.
    EXPECT_FALSE(storiesOnNews().first().title.has_value());
}

} // namespace
