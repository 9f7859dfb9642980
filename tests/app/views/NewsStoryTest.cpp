/*
 * Tests the story screen, from the placement rule of its web view to its life on the news tab's
 * navigator. A test pushes the screen with a link as data and waits for its creation; the screen
 * then takes its title from the data and gives the link to a web view. The web view's backend
 * records loads and history calls, and tests set the history and send location changes themselves.
 * The screen disposes the web view when it is closed.
 */
#include "views/NewsStory.h"
#include "ScreenClass.h"
#include "StoryLink.h"
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QTest>
#include <QToolButton>

using namespace testsupport;

namespace {

TEST(NewsStoryPlacement, BelowTheActionBarDownToTheBottomOfTheTabbedArea)
{
    // Bar and area are in layout units, the result in pixels with the stage width taken as it is.
    // At scale 1.5, 65 gives 97.5, cut to 97, and 727 gives 1090.5, cut to 1090; the height is
    // 1090 - 97 = 993.
    const struct {
        int actionBar, tabbedArea, stageWidth;
        double scale;
        QRect expected;
    } cases[] = {
        {65, 727, 720, 1.5, QRect(0, 97, 720, 993)}, // density 240: 1090 - 97
        {48, 700, 480, 1.0, QRect(0, 48, 480, 652)}, // density 160: whole heights
        {48, 700, 960, 2.0, QRect(0, 96, 960, 1304)},
        {60, 40, 480, 1.0, QRect(0, 60, 480, 0)}, // no room: empty, never negative
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewsStory::webViewRect(c.actionBar, c.tabbedArea, c.stageWidth, c.scale), c.expected);
}

class NewsStoryScreen : public AppFixture {
protected:
    NewsStory &open(std::any data)
    {
        startApp();
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        app->theNewsViewNav->pushView(screenClass<NewsStory>(context), std::move(data));
        auto *story = qobject_cast<NewsStory *>(app->theNewsViewNav->activeView());
        EXPECT_NE(story, nullptr);
        // The title comes from the data once creation is complete; until then the initial one
        // stands.
        EXPECT_EQ(story->title(), NewsStory::InitialTitle);
        EXPECT_TRUE(waitFor([&] { return story->isCreationComplete(); }));
        return *story;
    }
    StoryLink link{QStringLiteral("Derby day"), QStringLiteral("http://127.0.0.1:1/stories/derby.html")};
};

TEST_F(NewsStoryScreen, LoadsTheLinkBelowTheActionBarWithTheTitle)
{
    NewsStory &story = open(link);
    EXPECT_EQ(story.title(), u"Derby day");
    FakeWebViewBackend *web = webViews.last();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->loads(), QList<QUrl>{QUrl(*link.link)});
    EXPECT_EQ(web->window(), app.get());
    const int bar = app->theNewsViewNav->actionBar()->height();
    ASSERT_TRUE(waitFor([&] { return web->isShown(); }));
    EXPECT_EQ(web->geometry(), QRect(0, bar, app->width(), app->tabbedAreaHeight() - bar));
    EXPECT_EQ(story.scaleFactor(), app->densityScale());
}

TEST_F(NewsStoryScreen, TakesAnItemAsWell)
{
    auto item = std::make_shared<Item>();
    item->title(QStringLiteral("Twitter Link"));
    item->link(QStringLiteral("http://127.0.0.1:1/t"));
    NewsStory &story = open(item);
    EXPECT_EQ(story.title(), u"Twitter Link");
    EXPECT_EQ(webViews.last()->loads().value(0), QUrl(QStringLiteral("http://127.0.0.1:1/t")));
}

TEST_F(NewsStoryScreen, StoryWithoutTitleLeavesTheTitleEmpty)
{
    NewsStory &story = open(StoryLink{std::nullopt, QStringLiteral("http://127.0.0.1:1/x")});
    // An absent title replaces the initial one with an empty text.
    EXPECT_EQ(story.title(), QString());
}

TEST_F(NewsStoryScreen, HistoryButtonsFollowTheWebViewAtEveryLocationChange)
{
    NewsStory &story = open(link);
    FakeWebViewBackend *web = webViews.last();
    EXPECT_FALSE(story.btPrevPage()->isEnabled());
    // Setting the history alone tells the screen nothing; the buttons are set anew at the location
    // change that follows.
    web->setHistory(true, false);
    web->emitLocationChange(QUrl(QStringLiteral("http://127.0.0.1:1/b")));
    EXPECT_TRUE(story.btPrevPage()->isEnabled());
    EXPECT_FALSE(story.btNextPage()->isEnabled());
    QTest::mouseClick(story.btPrevPage(), Qt::LeftButton);
    EXPECT_EQ(web->backCalls(), 1);
    web->setHistory(false, true);
    web->emitLocationChange(QUrl(*link.link));
    EXPECT_FALSE(story.btPrevPage()->isEnabled());
    EXPECT_TRUE(story.btNextPage()->isEnabled());
    QTest::mouseClick(story.btNextPage(), Qt::LeftButton);
    EXPECT_EQ(web->forwardCalls(), 1);
}

TEST_F(NewsStoryScreen, CloseButtonAndBackKeyDisposeTheWebViewAndPop)
{
    for (const bool backKey : {false, true}) {
        // The first round has no app yet and goes through open(); the second pushes another story
        // in the running app, where the comma expression pushes first and then yields the new
        // view.
        NewsStory &story = app ? (app->theNewsViewNav->pushView(screenClass<NewsStory>(context), link),
                                  *qobject_cast<NewsStory *>(app->theNewsViewNav->activeView()))
                               : open(link);
        ASSERT_TRUE(waitFor([&] { return story.isCreationComplete() && webViews.liveCount() == 1; }));
        if (backKey)
            app->backKeyPressed();
        else
            QTest::mouseClick(story.closeButton(), Qt::LeftButton);
        // Checked without waiting: the web view must be gone at once, while the pop may finish
        // later.
        EXPECT_EQ(webViews.liveCount(), 0) << (backKey ? "back key" : "close button");
        ASSERT_TRUE(waitFor([&] { return app->theNewsViewNav->length() == 1; }));
    }
}

TEST_F(NewsStoryScreen, WebViewHiddenWhileAnotherTabIsShown)
{
    open(link);
    ASSERT_TRUE(waitFor([&] { return webViews.last() && webViews.last()->isShown(); }));
    app->setSelectedIndex(4);
    // The story screen is left (and dropped): no web view stays over the forum tab.
    EXPECT_TRUE(webViews.liveCount() == 0 || !webViews.last()->isShown());
    app->setSelectedIndex(0);
    // Made afresh from the same story when its tab comes back.
    auto *again = qobject_cast<NewsStory *>(app->theNewsViewNav->activeView());
    ASSERT_NE(again, nullptr);
    // last() is tested for null before use, as the new screen may not have made its web view yet.
    ASSERT_TRUE(waitFor(
        [&] { return again->isCreationComplete() && webViews.last() && webViews.last()->isShown(); }));
    EXPECT_EQ(webViews.last()->loads().value(0), QUrl(*link.link));
}

TEST_F(NewsStoryScreen, WithoutWebViewSupportOnlyTheTitleAndButtons)
{
    webViews.setSupported(false);
    NewsStory &story = open(link);
    EXPECT_EQ(story.title(), u"Derby day");
    EXPECT_EQ(story.webView(), nullptr);
    EXPECT_EQ(webViews.createdCount(), 0);
    QTest::mouseClick(story.btPrevPage(), Qt::LeftButton); // does nothing
    app->backKeyPressed();
    EXPECT_TRUE(waitFor([&] { return app->theNewsViewNav->length() == 1; }));
}

TEST_F(NewsStoryScreen, NonWebLinkIsRefused)
{
    open(StoryLink{QStringLiteral("Bad"), QStringLiteral("javascript:alert(1)")});
    ASSERT_NE(webViews.last(), nullptr);
    // The web view is made as usual; the javascript link just never reaches it as a load.
    EXPECT_TRUE(webViews.last()->loads().isEmpty());
}

} // namespace
