// What the squad and videos tabs share: one request each to the second base address with the
// club's id, failures that change nothing, and replies that come after the screen has gone.
#include "app/CommunityFeeds.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "views/Squad.h"
#include "views/VideoPlayer.h"

#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"

#include <QPointer>

using namespace testsupport;
using namespace communitytest;
using namespace Qt::StringLiterals;

namespace {

// One tab to test: its index, the path its service requests and a reply with exactly one entry,
// which is why the tests wait for a list length of 1.
struct TabCase {
    const char *name;
    int tab;
    QString path;
    QByteArray reply;
};

const TabCase Tabs[] = {
    {"squad", SquadTabIndex, SquadPath,
     squadXml(
         {{u"Jamie"_s, u"Cole"_s, u"Goalkeeper"_s, u"1"_s, std::nullopt, u"http://h/p"_s, u"England"_s}})},
    {"videos", VideosTabIndex, VideosPath, videosXml({{u"Highlights"_s, u"http://h/v"_s, std::nullopt}})},
};

class SquadVideosRequests : public AppFixture, public ::testing::WithParamInterface<TabCase> {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The squad and videos live on the other host name.
        context.settings.secondBase = second.url();
        server.respond(NewsPath, newsFeedXml({}));
    }

    // Looks the view up at each call, because a tab's view is dropped when another tab is chosen
    // and made anew on return; a kept pointer would dangle.
    platform::ui::View *tabView() const { return app->navigatorAt(GetParam().tab)->activeView(); }
    platform::ui::List *list() const
    {
        // The two screens name their lists differently, so the cast finds out which one is open.
        // With neither open the result is null, and polling code must test for that.
        if (auto *s = qobject_cast<Squad *>(tabView()))
            return s->lsSquad();
        if (auto *v = qobject_cast<VideoPlayer *>(tabView()))
            return v->lsPlayer();
        return nullptr;
    }
    platform::ui::BusyIndicator *busy() const
    {
        if (auto *s = qobject_cast<Squad *>(tabView()))
            return s->biLoading();
        if (auto *v = qobject_cast<VideoPlayer *>(tabView()))
            return v->biLoading();
        return nullptr;
    }
    platform::ui::View &openTab()
    {
        startApp();
        // EXPECT instead of ASSERT, here and below, since a fatal assertion of GoogleTest needs a
        // function that returns void.
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->setSelectedIndex(GetParam().tab);
        EXPECT_TRUE(waitFor([this] { return tabView() && tabView()->isCreationComplete(); }));
        return *tabView();
    }

    LoopbackServer second;
};

TEST_P(SquadVideosRequests, OneRequestToTheSecondBaseWithTheClubId)
{
    const TabCase &c = GetParam();
    second.respond(c.path, c.reply);
    openTab();
    ASSERT_TRUE(waitFor([&] { return list() && list()->length() == 1; }));
    // Leaves time for an unwanted second request to arrive before they are counted.
    spin(50);
    const auto requests = second.requests(c.path);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, "GET");
    EXPECT_EQ(requests.first().query, (LoopbackServer::Fields{{u"clubid"_s, u"49"_s}}));
    EXPECT_EQ(server.requestCount(c.path), 0);
    EXPECT_EQ(second.requests().size(), 1);
}

TEST_P(SquadVideosRequests, AFailedRequestChangesNothingAndIsNotRetried)
{
    const TabCase &c = GetParam();
    // Three kinds of failure: an error status, a successful status with a body that is not
    // well-formed XML, and no reply at all.
    const struct {
        const char *name;
        LoopbackServer::Reply reply;
    } faults[] = {
        {"server error", {.status = 500, .body = "oops", .contentType = "text/plain"}},
        {"not xml", {.body = "<html><body>maintenance", .contentType = "text/html"}},
        {"connection closed", {.mode = LoopbackServer::Mode::Close}},
    };
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        second.clearRequests();
        second.setReply(c.path, f.reply);
        openTab();
        ASSERT_TRUE(waitFor([&] { return second.requestCount(c.path) >= 1; }));
        spin(150);
        EXPECT_TRUE(busy()->isVisible());
        EXPECT_EQ(list()->length(), 0);
        EXPECT_TRUE(alerts().isEmpty());
        // Closing the connection may produce more than one request for the same call, hence an
        // upper bound here instead of exactly one.
        EXPECT_LE(second.requestCount(c.path), LoopbackServer::MostRequestsWhenClosed);
        // The number is taken after the first pause and compared after a second one, so a late
        // retry would show as a difference.
        const int sent = second.requestCount(c.path);
        spin(100);
        EXPECT_EQ(second.requestCount(c.path), sent);
        app.reset();
    }
}

TEST_P(SquadVideosRequests, AReplyAfterTheScreenHasGoneReachesNothing)
{
    const TabCase &c = GetParam();
    second.setReply(c.path, {.body = c.reply, .mode = LoopbackServer::Mode::Hold});
    openTab();
    // QPointer turns null when the view is destroyed, which is how the wait below sees that the
    // screen has gone.
    const QPointer<platform::ui::View> first(tabView());
    ASSERT_TRUE(waitFor([&] { return second.heldCount(c.path) == 1; }));
    // Another tab: the screen is discarded while its request is out.
    app->setSelectedIndex(0);
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    second.release(c.path);
    spin(150);
    // Made anew, the screen sends its own request and shows its own reply.
    second.setReply(c.path, {.body = c.reply});
    app->setSelectedIndex(c.tab);
    ASSERT_TRUE(waitFor([&] { return list() && list()->length() == 1; }));
    EXPECT_FALSE(busy()->isVisible());
    // One held request of the first screen plus one of the second.
    EXPECT_EQ(second.requestCount(c.path), 2);
}

// The name of a case ends the test's name, so a failure reads /squad or /videos instead of /0 or
// /1.
INSTANTIATE_TEST_SUITE_P(Tabs, SquadVideosRequests, ::testing::ValuesIn(Tabs),
                         [](const ::testing::TestParamInfo<TabCase> &param) { return param.param.name; });

} // namespace
