// The real app against the demo content server, in a 480x800 window with the real web engine:
// the news list, a story opened from it and closed again, and pull-to-refresh. Input goes to
// the window as a person's would, so it meets the same hit testing and input gate.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "WebViews.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "renderers/newsRenderer.h"
#include "support/FakeSystemBrowser.h"
#include "support/Printers.h"
#include "valueObjects/Item.h"
#include "views/CorvaneHomeView.h"
#include "views/NewsStory.h"

#include "platform/extensions/Analytics.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using e2e::near;
using e2e::waitUntil;

namespace {

const QString NewsTarget = QStringLiteral("/feedmill/news.php?club=49");

int liveWebViews()
{
    int count = 0;
    for (QWidget *w : QApplication::allWidgets())
        count += qobject_cast<QWebEngineView *>(w) != nullptr;
    return count;
}

class NewsEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        ASSERT_NO_FATAL_FAILURE(startApp());
    }

    [[nodiscard]] ui::ViewNavigator *newsTab() const { return app->theNewsViewNav; }
    [[nodiscard]] CorvaneHomeView *home() const
    {
        return qobject_cast<CorvaneHomeView *>(newsTab()->activeView());
    }

    // The configuration applied and the news feed shown.
    [[nodiscard]] bool waitForNews() const
    {
        return waitUntil(
            [this] {
                const CorvaneHomeView *h = home();
                return app->isInputEnabled() && h && h->lsNews()->length() > 20;
            },
            15000);
    }

    [[nodiscard]] bool waitForSettledTab() const
    {
        return waitUntil([this] { return !newsTab()->isTransitionRunning(); });
    }

    // A point of a widget in the window's coordinates.

    void press(QPoint at) { QTest::mousePress(app->windowHandle(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(app->windowHandle(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(app->windowHandle(), at); }
    void tap(QPoint at)
    {
        press(at);
        release(at);
    }

    struct OpenStory {
        NewsStory *view = nullptr;
        QPointer<QWebEngineView> native;
        std::shared_ptr<Item> item;
    };

    // Taps the row, waits for the story screen's page to complete and be painted.
    void openStory(int row, OpenStory *opened)
    {
        ui::List *list = home()->lsNews();
        opened->item = std::dynamic_pointer_cast<Item>(list->dataProvider()->getItemAt(row).record());
        ASSERT_TRUE(opened->item && opened->item->link());
        list->setVerticalScrollPosition(0);
        ui::ItemRenderer *renderer = list->rendererAt(row);
        ASSERT_NE(renderer, nullptr);
        tap(inWindow(renderer, renderer->rect().center()));

        NewsStory *story = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                story = qobject_cast<NewsStory *>(newsTab()->activeView());
                return story && story->webView();
            },
            5000, 1));
        // A page takes many turns of the event loop to load: the listener is in place in time.
        // Shared, since the view outlives this call.
        auto complete = std::make_shared<bool>(false);
        platform::listenOnce<web::CompleteEvent>(
            *story->webView(), [complete](const web::CompleteEvent &) { *complete = true; });
        ASSERT_TRUE(waitUntil([&] { return *complete; }, 20000)) << "the page never completed";
        ASSERT_TRUE(waitForSettledTab());
        auto *engineView = e2e::webEngineView(story->webView());
        ASSERT_NE(engineView, nullptr);
        opened->view = story;
        opened->native = engineView;
        ASSERT_FALSE(opened->native.isNull());

        // The story page's navy masthead shows at the top of the view once Chromium has painted.
        const QPoint masthead = opened->native->geometry().topLeft() + QPoint(4, 4);
        const QRgb navy = qRgb(0x0b, 0x39, 0x54);
        ASSERT_TRUE(waitUntil([&] { return near(app->grab().toImage().pixel(masthead), navy); }, 5000, 20))
            << "the page was not painted";
    }
};

struct RowCase {
    int index;
    const char16_t *title;  // as painted: entity fragments turned into their characters
    const char16_t *source; // the configured display name, in capitals; empty for an unlisted source
};

// Rows of the sample feed that exercise the title clean-up and the source table.
const RowCase Rows[] = {
    {0, u"Ravens Roundup: Hart on crosses, coffee and Kingsbridge", u"LANTERN FM"},
    {1, u"Ticket news &lt;b&gt;updated&lt;/b&gt;: Saltcote away", u"HARBOUR GAZETTE"},
    {3, u"Report: Kingsbridge Athletic 1-1 Corvane", u"CORVANE FC"},
    {4, u"Team news: Lind's ankle improving ahead of Kingsbridge", u"CORVANE FC"},
    {5, u"Match officials named for the weekend", u""},
    {9, u"Lowe: 'We go again on Saturday'", u"HARBOUR GAZETTE"},
    {11, u"Okafor's late winner sinks Port Ellery", u"CORVANE FC"},
    {13, u"Fans' forum: stadium plans on the table", u"CORVANE ECHO"},
    {16, u"Players swap boots for wellies on lighthouse walk", u"HARBOUR GAZETTE"},
    {22, u"Quayside fish & chip van returns to the Quay", u"HARBOUR GAZETTE"},
    {23, u"Summer camp; day two in pictures", u"HARBOUR GAZETTE"},
    {24, u"Academy & Youth: eleven scholars join for 2024", u"CORVANE FC"},
    {26, u"Harbour Bank && Trust renews shirt deal", u"TIDEWATER SPORT"},
    {31, u"Coastal League fixtures released for 2024/25", u""},
};

TEST_F(NewsEndToEnd, ShowsTheClubsNewsWithDecodedTitlesAndSourceNames)
{
    ASSERT_TRUE(waitForNews());
    ui::List *list = home()->lsNews();
    EXPECT_EQ(list->length(), 32);
    EXPECT_EQ(home()->title(), u"Latest News");
    EXPECT_EQ(newsTab()->actionBar()->title(), u"Latest News");

    for (const RowCase &row : Rows) {
        SCOPED_TRACE(::testing::Message() << "row " << row.index);
        list->setVerticalScrollPosition(double(row.index) * list->rowHeight());
        auto *renderer = qobject_cast<newsRenderer *>(list->rendererAt(row.index));
        ASSERT_NE(renderer, nullptr);
        EXPECT_TRUE(renderer->isVisible());
        EXPECT_EQ(renderer->data().record(), list->dataProvider()->getItemAt(row.index).record());
        EXPECT_EQ(renderer->lbTitle()->text(), QString::fromUtf16(row.title));
        EXPECT_EQ(renderer->lbSource()->text(), QString::fromUtf16(row.source));
    }

    // The filter offers every configured display name after "All", the first one picked.
    const CollectionPtr names = home()->dlFilter()->dataProvider();
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->length(), 8);
    EXPECT_EQ(names->getItemAt(0).text(), u"All");
    EXPECT_EQ(names->getItemAt(7).text(), u"The Raven Zine");
    EXPECT_EQ(home()->dlFilter()->selectedIndex(), 0);

    list->setVerticalScrollPosition(0);
    ASSERT_NE(list->rendererAt(0), nullptr);
    const QString shot = e2e::saveScreenshot(app.get(), QStringLiteral("news-list.png"));
    ASSERT_FALSE(shot.isEmpty());
    EXPECT_GT(QFileInfo(shot).size(), 0);
    // The first card is painted where its renderer lies: not the colour of the skin above the list.
    const QImage image(shot);
    const QPoint card = inWindow(list->rendererAt(0), QPoint(list->width() / 2, newsRenderer::RowHeight - 8));
    const QPoint above = inWindow(list, QPoint(list->width() / 2, 0)) - QPoint(0, 60);
    EXPECT_NE(image.pixel(card), image.pixel(above));
}

TEST_F(NewsEndToEnd, OpensATappedStoryInTheWebViewAndClosesBackToTheWholeList)
{
    ASSERT_TRUE(waitForNews());
    CorvaneHomeView *list0 = home();
    ui::List *list = list0->lsNews();
    const CollectionPtr stories = list->dataProvider();
    const int rows = list->length();

    // 1. A tap on the row pushes the story screen, which starts the web engine and loads the link.
    OpenStory opened;
    ASSERT_NO_FATAL_FAILURE(openStory(3, &opened));
    NewsStory *story = opened.view;
    const QPointer<QWebEngineView> &native = opened.native;
    ASSERT_EQ(opened.item->title(), u"Report: Kingsbridge Athletic 1-1 Corvane");
    EXPECT_EQ(story->webView()->location(), *opened.item->link());
    EXPECT_EQ(newsTab()->actionBar()->title(), *opened.item->title());
    EXPECT_EQ(story->title(), *opened.item->title());

    // 2. The page lies below the action bar, full width, down to the bottom of the tabbed area.
    const double ratio = app->devicePixelRatioF();
    const QRect port = story->webView()->viewPort();
    ui::ActionBar *bar = newsTab()->actionBar();
    const int barBottom = inWindow(bar, QPoint(0, bar->height())).y();
    ASSERT_FALSE(port.isEmpty());
    EXPECT_GE(port.top(), int(barBottom * ratio));
    EXPECT_EQ(port.left(), 0);
    EXPECT_EQ(port.width(), int(app->width() * ratio));
    EXPECT_LE(port.bottom() + 1, int(app->tabbedAreaHeight() * ratio));
    EXPECT_TRUE(native->isVisible());
    EXPECT_EQ(native->window(), app.get());
    EXPECT_EQ(native->geometry(), web::toLogicalRect(port, ratio));
    const QString shot = e2e::saveScreenshot(app.get(), QStringLiteral("story.png"));
    EXPECT_FALSE(shot.isEmpty());

    // 3. Close disposes of the web view at once and slides back to the list, kept whole.
    QPointer<NewsStory> storyAlive = story;
    QToolButton *close = story->closeButton();
    ASSERT_TRUE(close->isVisible());
    tap(inWindow(close, close->rect().center()));
    EXPECT_TRUE(native.isNull());
    EXPECT_EQ(liveWebViews(), 0);
    if (storyAlive) {
        EXPECT_EQ(storyAlive->webView(), nullptr);
    }
    ASSERT_TRUE(
        waitUntil([&] { return newsTab()->activeView() == list0 && !newsTab()->isTransitionRunning(); }));
    EXPECT_EQ(newsTab()->length(), 1);
    EXPECT_EQ(list0->lsNews(), list);
    EXPECT_EQ(list->dataProvider(), stories);
    EXPECT_EQ(list->length(), rows);
    EXPECT_TRUE(list->isVisible());
    EXPECT_NE(list->rendererAt(0), nullptr);
    EXPECT_EQ(newsTab()->actionBar()->title(), u"Latest News");
    // Nothing was opened outside the app.
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(NewsEndToEnd, TheBackKeyClosesTheStoryLikeTheCloseButton)
{
    ASSERT_TRUE(waitForNews());
    CorvaneHomeView *list0 = home();
    OpenStory opened;
    ASSERT_NO_FATAL_FAILURE(openStory(0, &opened));
    QTest::keyClick(app->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(opened.native.isNull());
    EXPECT_EQ(liveWebViews(), 0);
    ASSERT_TRUE(
        waitUntil([&] { return newsTab()->activeView() == list0 && !newsTab()->isTransitionRunning(); }));
    EXPECT_EQ(newsTab()->length(), 1);
    EXPECT_EQ(newsTab()->actionBar()->title(), u"Latest News");
}

// Fails today: once a tap has put the keyboard in the page, Chromium takes the Escape press
// and hands only the release back to the window, so the back key never reaches the frame
// (also with a real X key event). The frame should catch the back key before the focused
// widget does, e.g. with a window shortcut: the ShortcutOverride for Escape is left unaccepted.
TEST_F(NewsEndToEnd, TheBackKeyWhileThePageHasTheFocusClosesTheStory)
{
    ASSERT_TRUE(waitForNews());
    CorvaneHomeView *list0 = home();
    OpenStory opened;
    ASSERT_NO_FATAL_FAILURE(openStory(0, &opened));

    // A tap on the page gives it the keyboard; Escape then goes to Chromium first.
    // (Without a window manager the window loses the keyboard when the web view is made.)
    app->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return app->isActiveWindow(); }));
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, opened.native->geometry().center());
    ASSERT_TRUE(waitUntil([&] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && (focus == opened.native || opened.native->isAncestorOf(focus));
    })) << "the page did not take the focus";
    QTest::keyClick(app->windowHandle(), Qt::Key_Escape);

    ASSERT_TRUE(waitUntil([&] { return opened.native.isNull(); })) << "the web view was not disposed of";
    EXPECT_EQ(liveWebViews(), 0);
    ASSERT_TRUE(
        waitUntil([&] { return newsTab()->activeView() == list0 && !newsTab()->isTransitionRunning(); }));
    EXPECT_EQ(newsTab()->length(), 1);
    EXPECT_GT(list0->lsNews()->length(), 20);
}

TEST_F(NewsEndToEnd, PullingTheListDownAsksForTheNewsOnceMoreAndClosesTheStripOnTheReply)
{
    ASSERT_TRUE(waitForNews());
    ASSERT_TRUE(waitUntil([this] { return server.requestCount(NewsTarget) == 1; }));
    CorvaneHomeView *view = home();
    ui::List *list = view->lsNews();
    const int rows = list->length();
    EXPECT_EQ(view->stripHeight(), 0);

    // Press near the top of the list and pull 100 pixels down in small steps.
    const QPoint start = inWindow(list, QPoint(list->width() / 2, 60));
    press(start);
    for (int dy = 10; dy <= 100; dy += 10)
        moveTo(start + QPoint(0, dy));
    EXPECT_LT(list->verticalScrollPosition(), -CorvaneHomeView::MaxStripHeight);
    EXPECT_EQ(view->stripHeight(), CorvaneHomeView::MaxStripHeight);
    EXPECT_TRUE(view->gpRefresh()->isVisible());
    EXPECT_EQ(view->liRefresh()->text(), CorvaneHomeView::ReleaseText);
    EXPECT_FALSE(view->refreshing());

    release(start + QPoint(0, 100));
    EXPECT_TRUE(view->refreshing());
    EXPECT_EQ(view->liRefresh()->text(), CorvaneHomeView::RefreshingText);
    EXPECT_TRUE(view->biRefresh()->isVisible());

    ASSERT_TRUE(waitUntil([this] { return server.requestCount(NewsTarget) == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        // The indicator itself goes one frame after the strip closes (a hidden strip alone
        // already makes it invisible).
        return !view->refreshing() && !list->isSpringingBack() && view->stripHeight() == 0 &&
               view->biRefresh()->isHidden();
    }));
    EXPECT_FALSE(view->gpRefresh()->isVisible());
    EXPECT_EQ(view->liRefresh()->text(), CorvaneHomeView::ReleaseText);
    EXPECT_EQ(list->verticalScrollPosition(), 0);
    EXPECT_EQ(list->length(), rows);
    // One pull, one request.
    e2e::settle(300);
    EXPECT_EQ(server.requestCount(NewsTarget), 2);
}

} // namespace
