// The real app against the demo content server, in a 480x800 window with the real web engine:
// the squad list with its portraits, a player's profile page in the story view, and the videos
// list with its thumbnails, a tap on a video going to the system browser.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "WebViews.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "renderers/playerRenderer.h"
#include "renderers/videoPlayerRenderer.h"
#include "support/FakeSystemBrowser.h"
#include "support/Printers.h"
#include "valueObjects/Player.h"
#include "valueObjects/Video.h"
#include "views/NewsStory.h"
#include "views/Squad.h"
#include "views/VideoPlayer.h"

#include "platform/extensions/Analytics.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/List.h"
#include "platform/ui/PlainLabel.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/UrlImage.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QFileInfo>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>
#include <QtMath>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using e2e::near;
using e2e::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// Drives the running app by taps on its window and checks what the squad and videos tabs then
// show, with the pictures fetched through an image cache the fixture owns. A test taps a tab,
// waits until its list has the full number of rows, then scrolls to a row before asking for its
// renderer by index. Replies, pictures and transitions arrive through the event loop, so they are
// polled with waitUntil before anything is compared. The two constants are positions in the tab
// bar, used both to place the tap and to find the tab's navigator.
constexpr int SquadTab = 1;
constexpr int VideosTab = 2;

class SquadVideosEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        // A failed ASSERT only returns from the function it stands in, so each nested call is
        // wrapped to stop the set-up here as well. The cache goes into the context before
        // startApp(), so that the app starts with it.
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        context.images = &images;
        ASSERT_NO_FATAL_FAILURE(startApp());
        ASSERT_TRUE(waitForConfiguration());
    }

    void tap(QPoint at)
    {
        // The events go to the top-level window, not to the target widget, so Qt picks the
        // receiver by position. Anything lying over the target would get the tap instead.
        QTest::mousePress(app->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(app->windowHandle(), Qt::LeftButton, {}, at);
    }
    // The tab chosen on the tab bar, as a supporter would.
    void chooseTab(int index)
    {
        QWidget *bar = app->tabBar();
        // Aims at the middle of an equal share of the bar: if six tabs shared 480 pixels, each
        // would be 80 wide and index 1 would be tapped at x = 80 + 40 = 120.
        const int width = bar->width() / app->navigatorCount();
        tap(inWindow(bar, QPoint(width * index + width / 2, bar->height() / 2)));
        ASSERT_TRUE(waitUntil([&] { return app->selectedIndex() == index; }));
    }

    [[nodiscard]] ui::ViewNavigator *tab(int index) const { return app->navigatorAt(index); }
    // Null while a view of another type is on top, for instance an opened story, which is why the
    // waits test the pointer before using it.
    [[nodiscard]] Squad *squad() const { return qobject_cast<Squad *>(tab(SquadTab)->activeView()); }
    [[nodiscard]] VideoPlayer *videos() const
    {
        return qobject_cast<VideoPlayer *>(tab(VideosTab)->activeView());
    }

    // Every row in view shows its picture (or has none to show).
    template <typename Renderer> [[nodiscard]] static bool picturesInView(const ui::List *list)
    {
        int shown = 0;
        for (int i = 0; i < list->length(); ++i) {
            const auto *r = qobject_cast<const Renderer *>(list->rendererAt(i));
            // A row without a renderer of this type is skipped. One that has a renderer fails the
            // check only if its address can be loaded and no picture is there yet.
            if (!r)
                continue;
            if (!r->theImage()->hasPicture() && ui::ImageCache::loadableUrl(r->theImage()->source()))
                return false;
            ++shown;
        }
        // With no renderers at all the answer is false, so a wait on this cannot succeed on an
        // empty list.
        return shown > 0;
    }

    // GoogleTest builds a new fixture object for each test, so requestsSent() counts the requests
    // of one test only.
    ui::ImageCache images{network};
};

TEST_F(SquadVideosEndToEnd, TheSquadListShowsEveryPlayerWithHisPortrait)
{
    ASSERT_NO_FATAL_FAILURE(chooseTab(SquadTab));
    ASSERT_TRUE(waitUntil([this] { return squad() && squad()->lsSquad()->length() == 25; }, 15000));
    Squad *view = squad();
    ui::List *list = view->lsSquad();
    EXPECT_EQ(tab(SquadTab)->actionBar()->title(), u"Squad");
    EXPECT_EQ(list->rowHeight(), 140);
    ASSERT_TRUE(waitUntil([&] { return picturesInView<playerRenderer>(list); }, 10000));

    // The rows in the reply's order; the mononym and the hand-typed blanks read cleanly.
    const struct {
        // Counted from 0, while the squad number is the text on the label: index 16 carries "17".
        int index;
        const char16_t *name;
        const char16_t *number;
    } rows[] = {{0, u"Jamie Cole", u"1"},
                {9, u"Nen\u00e9", u"10"},
                {16, u"Finn O'Leary", u"17"},
                {24, u"Rory Maddox", u"25"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        // Row 16 begins at 16 * 140 = 2240. Scrolling there first brings the row into view, so
        // that it has a renderer to inspect.
        list->setVerticalScrollPosition(double(row.index) * list->rowHeight());
        auto *r = qobject_cast<playerRenderer *>(list->rendererAt(row.index));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->lbName()->text(), QString::fromUtf16(row.name));
        EXPECT_EQ(r->lbSquadno()->text(), QString::fromUtf16(row.number));
        ASSERT_TRUE(waitUntil([&] { return r->theImage()->hasPicture(); }));
        // The portraits are drawn at 120 by 150 and decoded at the size of the row's frame.
        EXPECT_EQ(r->theImage()->size(), QSize(88, 110));
        // The decoded size follows the screen's pixel ratio but never exceeds the source. At ratio
        // 1 it is 88 by 110; at ratio 2 the frame would need 176 by 220, so the full 120 by 150 is
        // expected.
        const qreal ratio = r->theImage()->devicePixelRatioF();
        EXPECT_EQ(r->theImage()->image().size(),
                  QSize(120, 150).boundedTo(QSize(qCeil(88 * ratio), qCeil(110 * ratio))));
    }

    list->setVerticalScrollPosition(0);
    ASSERT_TRUE(waitUntil([&] { return picturesInView<playerRenderer>(list); }));
    const QString shot = e2e::saveScreenshot(app.get(), QStringLiteral("squad-list.png"));
    ASSERT_FALSE(shot.isEmpty());
    // The first portrait is painted inside its frame: the shirt's navy below the face.
    const QImage image(shot);
    // Looked up again after the scroll back to the top, as the renderers used in the loop were for
    // other rows.
    auto *first = qobject_cast<playerRenderer *>(list->rendererAt(0));
    const QWidget *picture = first->theImage();
    // With the 88 by 110 frame this is the point (44, 106) of the picture, moved into window
    // coordinates. Either of two colours is accepted there, each with a tolerance of 24.
    const QPoint shirt = inWindow(picture, QPoint(picture->width() / 2, picture->height() - 4));
    EXPECT_TRUE(near(image.pixel(shirt), qRgb(0x2E, 0x9E, 0x4F), 24) ||
                near(image.pixel(shirt), qRgb(0x0B, 0x39, 0x54), 24))
        << std::hex << image.pixel(shirt);
    // One request per portrait, however often its row was shown.
    EXPECT_LE(images.requestsSent(), 25);
}

TEST_F(SquadVideosEndToEnd, APlayersProfileOpensInTheStoryViewAndClosesBackToTheSquad)
{
    ASSERT_NO_FATAL_FAILURE(chooseTab(SquadTab));
    ASSERT_TRUE(waitUntil([this] { return squad() && squad()->lsSquad()->length() == 25; }, 15000));
    ui::List *list = squad()->lsSquad();
    // Holding the shared pointer keeps the record usable for the comparisons made after the squad
    // view has given way to the story.
    const auto finn = std::dynamic_pointer_cast<Player>(list->dataProvider()->getItemAt(16).record());
    ASSERT_TRUE(finn && finn->playerprofile());
    // Read before the row is scrolled to and tapped: the reply's leading blank is still there,
    // while further down the same record is expected to read "Finn".
    EXPECT_EQ(finn->firstname(), u" Finn");
    list->setVerticalScrollPosition(16.0 * list->rowHeight());
    ui::ItemRenderer *row = list->rendererAt(16);
    ASSERT_NE(row, nullptr);
    tap(inWindow(row, row->rect().center()));

    NewsStory *story = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        story = qobject_cast<NewsStory *>(tab(SquadTab)->activeView());
        return story && story->webView();
    }));
    // The flag is shared with the listener, so a completion that arrives after an early return
    // from the test still writes to live memory. The listener is added as soon as the web view
    // exists, since an earlier event would be missed.
    auto complete = std::make_shared<bool>(false);
    platform::listenOnce<web::CompleteEvent>(*story->webView(),
                                             [complete](const web::CompleteEvent &) { *complete = true; });
    ASSERT_TRUE(waitUntil([&] { return *complete; }, 20000)) << "the profile page never completed";
    ASSERT_TRUE(waitUntil([&] { return !tab(SquadTab)->isTransitionRunning(); }));
    EXPECT_EQ(story->title(), u"Finn O'Leary");
    EXPECT_EQ(tab(SquadTab)->actionBar()->title(), u"Finn O'Leary");
    EXPECT_EQ(story->webView()->location(), *finn->playerprofile());
    EXPECT_EQ(finn->firstname(), u"Finn");

    auto *engineView = e2e::webEngineView(story->webView());
    ASSERT_NE(engineView, nullptr);
    // A QPointer turns null when its object is destroyed. That lets the test see, after the tap on
    // the close button, that the engine view is really gone.
    const QPointer<QWebEngineView> native = engineView;
    ASSERT_FALSE(native.isNull());
    const QPoint masthead = native->geometry().topLeft() + QPoint(4, 4);
    // A completed load does not mean the pixels have reached the window, so the window is grabbed
    // again and again until the point near the page's corner has the expected colour.
    ASSERT_TRUE(waitUntil([&] { return near(app->grab().toImage().pixel(masthead), qRgb(0x0b, 0x39, 0x54)); },
                          5000, 20))
        << "the page was not painted";
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("squad-profile.png")).isEmpty());

    QToolButton *close = story->closeButton();
    tap(inWindow(close, close->rect().center()));
    // Checked with no wait in between: the engine view has to be destroyed while the tap is
    // handled, not at some later turn of the event loop.
    EXPECT_TRUE(native.isNull());
    // The view is looked up afresh, not through the earlier list pointer, so this holds whether
    // the squad view was kept or built again.
    ASSERT_TRUE(waitUntil([&] {
        return squad() && !tab(SquadTab)->isTransitionRunning() && squad()->lsSquad()->length() == 25;
    }));
    EXPECT_EQ(tab(SquadTab)->length(), 1);
    EXPECT_EQ(tab(SquadTab)->actionBar()->title(), u"Squad");
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(SquadVideosEndToEnd, TheVideosListShowsThumbnailsAndATapGoesToTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(chooseTab(VideosTab));
    ASSERT_TRUE(waitUntil([this] { return videos() && videos()->lsPlayer()->length() == 12; }, 15000));
    ui::List *list = videos()->lsPlayer();
    EXPECT_EQ(tab(VideosTab)->actionBar()->title(), u"Videos");
    ASSERT_TRUE(waitUntil([&] { return picturesInView<videoPlayerRenderer>(list); }, 10000));

    // The "#{...}" wrapping is gone from every address shown, and stored back.
    for (int i = 0; i < list->length(); ++i) {
        // The last rows cannot be scrolled to the top of the list, so the target is capped at the
        // largest valid position.
        list->setVerticalScrollPosition(
            std::min(list->maxVerticalScrollPosition(), double(i) * list->rowHeight()));
        auto *r = qobject_cast<videoPlayerRenderer *>(list->rendererAt(i));
        ASSERT_NE(r, nullptr) << i;
        // The record behind the row is read, not just the label, because the cleaned address must
        // have been stored in it.
        const auto video = std::dynamic_pointer_cast<Video>(r->data().record());
        ASSERT_TRUE(video && video->imageurl()) << i;
        EXPECT_FALSE(video->imageurl()->contains(u"#{") || video->imageurl()->contains(u'}')) << i;
        EXPECT_TRUE(video->imageurl()->endsWith(u"/pictures/videos/video-%1.jpg"_s.arg(i + 1))) << i;
        EXPECT_EQ(r->lbTitle()->text(), video->title().value_or(QString()));
        ASSERT_TRUE(waitUntil([&] { return r->theImage()->hasPicture(); })) << i;
    }
    // An exact count is possible because the loop has waited for each picture: 12 rows, one
    // request each, none repeated when a row came into view again.
    EXPECT_EQ(images.requestsSent(), 12);

    list->setVerticalScrollPosition(0);
    ASSERT_TRUE(waitUntil([&] { return picturesInView<videoPlayerRenderer>(list); }));
    const QString shot = e2e::saveScreenshot(app.get(), QStringLiteral("videos-list.png"));
    ASSERT_FALSE(shot.isEmpty());

    // A tap opens the page outside the app; the tab stays where it was.
    ui::ItemRenderer *second = list->rendererAt(1);
    const auto video = std::dynamic_pointer_cast<Video>(second->data().record());
    tap(inWindow(second, second->rect().center()));
    // No wait here either: the address must reach the fake browser while the tap is being handled.
    ASSERT_EQ(browser.opened().size(), 1);
    EXPECT_EQ(browser.opened().first(), QUrl(*video->link()));
    EXPECT_EQ(tab(VideosTab)->length(), 1);
    EXPECT_EQ(app->selectedIndex(), VideosTab);
    // The local page the link names is there to open.
    EXPECT_TRUE(video->link()->startsWith(server.secondBase().toString()));
    // The row was already tapped once. A second tap must open the page again, so the choice may
    // not depend on the selection changing.
    tap(inWindow(second, second->rect().center()));
    EXPECT_EQ(browser.opened().size(), 2);
}

} // namespace
