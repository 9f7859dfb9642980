// The real app against the demo content server, in a 480x800 window with the real web engine:
// the Twitter tab's hashtag feed with its avatars, the toggle to the players' feed, and a
// tweet's call-out whose "Open tweet" opens the story view, and the toggle pressed while a call-out
// is open. Input goes to the window as a person's would; the call-out lies in it.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "platform/ui/UrlImage.h"
#include "renderers/tweetRenderer.h"
#include "support/FakeSystemBrowser.h"
#include "valueObjects/Item.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "views/NewsStory.h"
#include "views/TwitterFeed.h"

#include "platform/extensions/Analytics.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/CallOut.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using e2e::waitUntil;

namespace {

// Taps through the Twitter tab and checks both ends: what the widgets show, and how often the
// server was asked for each of the two feed addresses. The tests start from openTwitterTab(),
// which taps the tab, waits for at least 30 rows and for the end of the transition, then returns
// the view. The players' feed is to be requested only once the toggle is tapped, which the request
// counts pin down. A call-out is reached through its row's renderer, so the tests keep the row and
// ask it whether the call-out is open.
constexpr int TwitterTabIndex = 3;
// Kept in encoded form, since requests are counted by their target as text: %23 is the "#" of the
// hashtag, which unencoded would start a fragment and never be sent.
const QString SearchTarget = QStringLiteral("/tweetledee/searchrss.php?q=%23corvane");
const QString ListTarget = QStringLiteral("/tweetledee/listsrss.php?list=corvane-squad");

class TwitterEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        // Needs the base set-up first, which provides the server's address, and must come before
        // startApp() so that the app starts with this setting.
        context.settings.twitterWebAddress = QUrl(server.mainBase().toString() + QStringLiteral("/social/"));
        context.images = &images;
        ASSERT_NO_FATAL_FAILURE(startApp());
        ASSERT_TRUE(waitForConfiguration());
    }

    [[nodiscard]] ui::ViewNavigator *twitterTab() const { return app->navigatorAt(TwitterTabIndex); }
    [[nodiscard]] TwitterFeed *twitter() const
    {
        return qobject_cast<TwitterFeed *>(twitterTab()->activeView());
    }
    void tap(QWindow *window, QPoint at)
    {
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }
    void tap(QPoint at) { tap(app->windowHandle(), at); }

    // The Twitter tab shown by a tap on its tab button, its feed listed.
    TwitterFeed *openTwitterTab()
    {
        QWidget *button = app->tabBar()->buttonAt(TwitterTabIndex);
        // A function that returns a value cannot use the ASSERT macros, so a missing button is
        // reported and null returned. Callers check the result with ASSERT_NE before going on.
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        tap(inWindow(button, button->rect().center()));
        EXPECT_TRUE(waitUntil([this] { return twitter() && twitter()->lsTwitter()->length() >= 30; }, 15000));
        // Waiting for the transition keeps later taps from being aimed at widgets that are still
        // moving.
        EXPECT_TRUE(waitUntil([this] { return !twitterTab()->isTransitionRunning(); }));
        return twitter();
    }

    [[nodiscard]] bool avatarsShown(TwitterFeed *view, int rows) const
    {
        // Looks at the first rows only, and these must be in view: a row without a renderer counts
        // as not shown. A row whose tweet names no avatar passes.
        for (int i = 0; i < rows; ++i) {
            auto *row = qobject_cast<tweetRenderer *>(view->lsTwitter()->rendererAt(i));
            if (!row || (row->imgUser()->source() && !row->imgUser()->hasPicture()))
                return false;
        }
        return true;
    }

    // The window as the display shows it.
    QString screenShot(const QString &name)
    {
        // Grabs the whole screen and cuts the window's rectangle out of it. The rectangle is in
        // global coordinates and is applied to the image as it stands, which fits a screen at the
        // origin with one pixel per unit.
        const QImage image =
            app->screen()->grabWindow(0).toImage().copy(QRect(app->mapToGlobal(QPoint(0, 0)), app->size()));
        const QString path = e2e::artifactPath(name);
        // An empty path reports that the image could not be written, which the caller tests for.
        return image.save(path) ? path : QString();
    }

    ui::ImageCache images{network};
};

TEST_F(TwitterEndToEnd, ListsTheHashtagFeedWithAvatarsThenThePlayersFeedAfterTheToggle)
{
    TwitterFeed *view = openTwitterTab();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(twitterTab()->actionBar()->title(), u"Twitter");
    EXPECT_EQ(server.requestCount(SearchTarget), 1);
    // Opening the tab must not fetch the players' feed ahead of time. The zero here also makes the
    // later wait for a count of 1 meaningful.
    EXPECT_EQ(server.requestCount(ListTarget), 0);
    ASSERT_TRUE(waitUntil([&] { return avatarsShown(view, 4); }, 10000)) << "avatars not loaded";
    auto *first = qobject_cast<tweetRenderer *>(view->lsTwitter()->rendererAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->imgUser()->hasPicture());
    EXPECT_TRUE(first->lbText()->text().startsWith(u"GOAL! Okafor"));
    auto *retweet = qobject_cast<tweetRenderer *>(view->lsTwitter()->rendererAt(2));
    ASSERT_NE(retweet, nullptr);
    EXPECT_EQ(retweet->lbRetweet()->text(), u"Retweeted by The Roost [ravenroost]");
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("twitter-hashtag.png")).isEmpty());

    QToolButton *toggle = view->btToggleFeeds();
    ASSERT_TRUE(toggle->isVisible());
    // The toggle names the feed it would switch to, not the one on show: "Players" over the
    // hashtag feed, "General" over the players' feed.
    EXPECT_EQ(toggle->text(), u"Players");
    tap(inWindow(toggle, toggle->rect().center()));
    // Waiting for the request separately from the rows tells a toggle that asked for nothing apart
    // from a reply that was never listed.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(ListTarget) == 1; }, 10000));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The list may have no data provider while the feeds are exchanged. A null record then
            // makes the cast null and the condition false, and the wait goes on.
            const auto tweet = std::dynamic_pointer_cast<TwitterPlayerItem>(
                view->lsTwitter()->dataProvider() ? view->lsTwitter()->dataProvider()->getItemAt(0).record()
                                                  : nullptr);
            // The row count cannot show the change, since both feeds have 30 rows or more, so the
            // first tweet's text identifies the feed.
            return tweet && tweet->title()->startsWith(u"Big point today") && view->lsTwitter()->isVisible();
        },
        10000));
    EXPECT_EQ(toggle->text(), u"General");
    EXPECT_GE(view->lsTwitter()->length(), 30);
    ASSERT_TRUE(waitUntil([&] { return avatarsShown(view, 4); }, 10000));
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("twitter-players.png")).isEmpty());
}

TEST_F(TwitterEndToEnd, ATweetsCallOutOpensItsLinkInTheStoryViewTitledTwitterLink)
{
    TwitterFeed *view = openTwitterTab();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return avatarsShown(view, 4); }, 10000));
    // The fifth tweet: a bracket tag and an address.
    auto *row = qobject_cast<tweetRenderer *>(view->lsTwitter()->rendererAt(4));
    ASSERT_NE(row, nullptr);
    tap(inWindow(row, row->rect().center()));
    ui::CallOut *callout = row->theCallout();
    ASSERT_TRUE(waitUntil([&] { return callout->isOpen(); }));
    // The call-out lies inside the app's window and is not a window of its own, so taps sent to
    // the app's window can reach it.
    EXPECT_EQ(callout->window(), app.get());
    // Kept so that the link can still be compared once the story has replaced the feed.
    const auto tweet = std::dynamic_pointer_cast<TwitterPlayerItem>(row->data().record());
    ASSERT_NE(tweet, nullptr);
    QStringList labels;
    for (const Value &v : row->lsTags()->dataProvider()->source())
        labels << v.text().value_or(QString());
    // value() gives an empty string past the end, so a list that is too short fails the comparison
    // and does not stop the program.
    EXPECT_EQ(labels.value(0), u"Open tweet");
    EXPECT_EQ(labels.value(1), u"@tidewatersport");
    EXPECT_EQ(labels.size(), 3);
    // The next picture is taken from the screen itself, so the call-out is given a moment to be
    // drawn there.
    e2e::settle(200);
    EXPECT_FALSE(screenShot(QStringLiteral("twitter-callout.png")).isEmpty());

    ui::List *tags = row->lsTags();
    // Half a row down from the top of the list is the middle of its first entry, "Open tweet".
    tap(inWindow(tags, QPoint(tags->width() / 2, tweetRenderer::TagRowHeight / 2)));
    NewsStory *story = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            story = qobject_cast<NewsStory *>(twitterTab()->activeView());
            return story && story->webView();
        },
        5000));
    // The call-out must already be closed when the story becomes the active view, or it would lie
    // over the page.
    EXPECT_FALSE(callout->isOpen());
    EXPECT_EQ(story->title(), u"Twitter Link");
    EXPECT_EQ(twitterTab()->actionBar()->title(), u"Twitter Link");
    // Shared with the listener for the case that the wait below fails: the test returns then, and
    // a late event must not write to a dead local.
    auto complete = std::make_shared<bool>(false);
    platform::listenOnce<web::CompleteEvent>(*story->webView(),
                                             [complete](const web::CompleteEvent &) { *complete = true; });
    ASSERT_TRUE(waitUntil([&] { return *complete; }, 20000)) << "the page never completed";
    EXPECT_EQ(story->webView()->location(), *tweet->link());
    ASSERT_TRUE(waitUntil([&] { return !twitterTab()->isTransitionRunning(); }));
    e2e::settle(300);
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("twitter-link.png")).isEmpty());
    // The tweet's page belongs in the story view, so nothing may have been handed to the system
    // browser.
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(TwitterEndToEnd, ThePlayersTogglePressedWhileACallOutIsOpenClosesItAndSwitchesTheFeed)
{
    TwitterFeed *view = openTwitterTab();
    ASSERT_NE(view, nullptr);
    auto *row = qobject_cast<tweetRenderer *>(view->lsTwitter()->rendererAt(1));
    ASSERT_NE(row, nullptr);
    tap(inWindow(row, row->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return row->theCallout()->isOpen(); }));
    QToolButton *toggle = view->btToggleFeeds();
    EXPECT_EQ(toggle->text(), u"Players");
    // One press has two effects to show: the open call-out closes and the button underneath still
    // gets the press. Both are checked right after the tap, without waiting.
    tap(inWindow(toggle, toggle->rect().center()));
    EXPECT_FALSE(row->theCallout()->isOpen());
    EXPECT_EQ(toggle->text(), u"General") << "the press only closed the call-out";
    // The changed label alone would not prove a switch; the players' feed must also have been
    // asked for, exactly once.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(ListTarget) == 1; }, 10000));
}

} // namespace
