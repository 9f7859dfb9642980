/*
 * Drives the forum and match-day tabs of the running app against a fake web view engine, plus one
 * check of the placement arithmetic that needs no app. A test brings a tab up through show(),
 * takes the newest backend from webViews.last() and then plays the engine itself by emitting
 * location changes and completions. What the screen does in answer is read from the backend's
 * loads, geometry and visibility and from the screen's buttons and busy indicator. Server replies
 * and web view support have to be set before show() starts the app, and the tests that loop over
 * cases reset the app first so that each case gets a new one.
 */
#include "support/AppFixture.h"
#include "support/Wait.h"
#include "views/CorvaneForums.h"
#include "views/MatchDay.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QTest>
#include <QToolButton>

using namespace testsupport;

namespace {

// These positions go to setSelectedIndex and navigatorAt alike, so they have to follow the order
// of the app's tabs.
constexpr int ForumTab = 4;
constexpr int MatchDayTab = 5;

// The bar heights and the tabbed area are logical pixels, while the stage width and the expected
// rectangle are device pixels; at 1.5 the width of 720 passes through unscaled.
TEST(WebPageTabPlacement, FromTheActionBarDownToTheTopOfTheTabBar)
{
    const struct {
        int actionBar, tabBar, tabbedArea, stageWidth;
        double scale;
        QRect expected;
    } cases[] = {
        // Whole part of y, so the view meets the tab bar exactly: 900 - (79 + 85).
        {53, 57, 600, 720, 1.5, QRect(0, 79, 720, 736)},
        {48, 49, 700, 480, 1.0, QRect(0, 48, 480, 603)}, // whole heights at s = 1
        {48, 49, 700, 960, 2.0, QRect(0, 96, 960, 1206)},
        {45, 45, 601, 720, 1.5, QRect(0, 67, 720, 767)}, // 901 - 134: c is the whole part of 67.5 + 67
        {60, 50, 100, 480, 1.0, QRect(0, 60, 480, 0)},   // no room: empty, never negative
    };
    for (const auto &c : cases) {
        const QRect r = WebPageTab::webViewRect(c.actionBar, c.tabBar, c.tabbedArea, c.stageWidth, c.scale);
        EXPECT_EQ(r, c.expected);
        // The bottom edge must meet the top of the tab bar without a gap or an overlap: in the
        // first row 79 + 736 = 815 = 900 - 85. The empty row is left out because its height was
        // cut off at zero, so its bottom is 60 while the tab bar starts at 50.
        if (!r.isEmpty()) {
            EXPECT_EQ(r.y() + r.height(), int(c.tabbedArea * c.scale) - int(c.tabBar * c.scale));
        }
    }
}

class WebPageTabs : public AppFixture {
protected:
    // Selects the tab and returns its active view once that is fully created. The checks are
    // EXPECT because an ASSERT returns without a value, which a function returning a reference
    // cannot do.
    template <typename V> V &show(int tab)
    {
        // The app is started on first use or after app.reset(), so a test can prepare the server
        // and the web views beforehand and can call show() again later to switch tabs in the same
        // app.
        if (!app) {
            startApp();
            EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        }
        app->setSelectedIndex(tab);
        auto *view = qobject_cast<V *>(app->navigatorAt(tab)->activeView());
        EXPECT_NE(view, nullptr);
        // Selecting a tab gives a view at once, but its creation and activation finish later in
        // the event loop; tests that looked for the web view before that could find none.
        EXPECT_TRUE(waitFor([&] { return view && view->isCreationComplete() && view->isActive(); }));
        return *view;
    }
    // The match-day screen with its web view shown and on the live scores.
    MatchDay &matchDayOnScores(FakeWebViewBackend *&web)
    {
        auto &m = show<MatchDay>(MatchDayTab);
        web = webViews.last();
        EXPECT_TRUE(waitFor([&] { return web->isShown(); }));
        // Announces the scores page as the current location but no completion. Callers that need a
        // finished first load emit that themselves.
        web->emitLocationChange(scores);
        return m;
    }
    // Where the rule puts the view in this window (density 160: device pixels are logical ones).
    [[nodiscard]] QRect expectedRect(int tab) const
    {
        // The bars are read afresh on each call, so a waiting lambda follows a resize. With an
        // area of 700, an action bar of 48 and a tab bar of 49 the view starts at 48 and is 603
        // high, as in the scale 1 row of the placement table.
        const int bar = app->navigatorAt(tab)->actionBar()->height();
        return {0, bar, app->width(), app->tabbedAreaHeight() - app->tabBar()->height() - bar};
    }
    // These have to equal the addresses in the fixture's configuration, since the recorded loads
    // are compared with them exactly.
    QUrl forum{QStringLiteral("http://127.0.0.1/forum")};
    QUrl scores{QStringLiteral("http://127.0.0.1/scores")};
    QUrl table{QStringLiteral("http://127.0.0.1/table")};
};

TEST_F(WebPageTabs, ForumShowsItsPageBetweenTheActionBarAndTheTabBar)
{
    auto &f = show<CorvaneForums>(ForumTab);
    FakeWebViewBackend *web = webViews.last();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->loads(), QList<QUrl>{forum});
    EXPECT_EQ(web->window(), app.get());
    ASSERT_TRUE(waitFor([&] { return web->isShown(); }));
    EXPECT_EQ(web->geometry(), expectedRect(ForumTab));
    EXPECT_EQ(f.scaleFactor(), app->densityScale());
    EXPECT_EQ(f.title(), u"The Roost") << "the configuration's forum title";

    // Placed again when the window changes.
    app->resize(400, 700);
    ASSERT_TRUE(waitFor([&] { return web->geometry() == expectedRect(ForumTab); }));
    // expectedRect reads the app's own width, so it would also match a window that had kept its
    // old size. The literal 400 shows that the resize took effect.
    EXPECT_EQ(web->geometry().width(), 400);
}

TEST_F(WebPageTabs, ForumHistoryButtonsFollowTheWebView)
{
    auto &f = show<CorvaneForums>(ForumTab);
    FakeWebViewBackend *web = webViews.last();
    EXPECT_FALSE(f.btPrevPage()->isEnabled());
    EXPECT_FALSE(f.btNextPage()->isEnabled());
    // The history flags are set before the location change because the buttons are expected to be
    // right as soon as that signal has been handled. Emitting first would let the screen read the
    // old flags.
    web->setHistory(true, false);
    web->emitLocationChange(QUrl(QStringLiteral("http://127.0.0.1/forum/thread")));
    EXPECT_TRUE(f.btPrevPage()->isEnabled());
    EXPECT_FALSE(f.btNextPage()->isEnabled());
    QTest::mouseClick(f.btPrevPage(), Qt::LeftButton);
    EXPECT_EQ(web->backCalls(), 1);
    web->setHistory(false, true);
    web->emitLocationChange(forum);
    EXPECT_FALSE(f.btPrevPage()->isEnabled());
    EXPECT_TRUE(f.btNextPage()->isEnabled());
    QTest::mouseClick(f.btNextPage(), Qt::LeftButton);
    EXPECT_EQ(web->forwardCalls(), 1);
}

TEST_F(WebPageTabs, ForumBackKeyClosesTheScreenAndTheTabIsNeverBlank)
{
    for (const bool supported : {true, false}) {
        SCOPED_TRACE(supported ? "with web view" : "without web view");
        webViews.setSupported(supported);
        // Drops the app of the previous round, so that show() builds one under the web view
        // setting just made.
        app.reset();
        auto &first = show<CorvaneForums>(ForumTab);
        // A QPointer turns null when the screen is deleted, which the last check of the round
        // waits for; a plain pointer would dangle.
        QPointer<CorvaneForums> old = &first;
        FakeWebViewBackend *web = webViews.last();
        if (supported) {
            // Even when the page could go back: the back key never steps through the history.
            web->setHistory(true, false);
            web->emitLocationChange(QUrl(QStringLiteral("http://127.0.0.1/forum/thread")));
        }
        // Taken before the key press, so that exactly one further web view can be demanded for the
        // replacement screen.
        const int made = webViews.createdCount();
        app->backKeyPressed();
        // Checked without waiting: the old web view is gone when backKeyPressed returns, and the
        // new screen has not made its own yet because its creation finishes later.
        EXPECT_EQ(webViews.liveCount(), 0) << "disposed of before the pop";
        platform::ui::ViewNavigator *nav = app->navigatorAt(ForumTab);
        // The length stays 1 because a new forum screen takes the place of the popped one within
        // the same call. An empty stack here would show a blank tab until the next event.
        EXPECT_EQ(nav->length(), 1);
        auto *again = qobject_cast<CorvaneForums *>(nav->activeView());
        ASSERT_NE(again, nullptr) << "the tab shows a forum screen at once";
        EXPECT_NE(again, old.data());
        EXPECT_FALSE(again->biLoading() == nullptr);
        ASSERT_TRUE(waitFor([&] { return again->isCreationComplete() && again->isActive(); }));
        EXPECT_EQ(app->selectedIndex(), ForumTab);
        if (supported) {
            ASSERT_EQ(webViews.createdCount(), made + 1);
            EXPECT_EQ(webViews.last()->loads(), QList<QUrl>{forum}) << "the forum page again";
            EXPECT_EQ(webViews.last()->backCalls(), 0);
            ASSERT_TRUE(waitFor([&] { return webViews.last()->isShown(); }));
        }
        // The popped screen may outlive the key press and be deleted from the event loop, hence
        // the wait.
        EXPECT_TRUE(waitFor([&] { return old.isNull(); }));
    }
}

TEST_F(WebPageTabs, AnotherTabDisposesOfTheWebViewAndTheTabStartsAfreshLater)
{
    show<CorvaneForums>(ForumTab);
    EXPECT_EQ(webViews.liveCount(), 1);
    app->setSelectedIndex(0);
    // No waiting here either: the web view has to go during the tab change itself, not at some
    // later event.
    EXPECT_EQ(webViews.liveCount(), 0);
    show<MatchDay>(MatchDayTab);
    EXPECT_EQ(webViews.liveCount(), 1);
    FakeWebViewBackend *web = webViews.last();
    // Leaves the match-day tab on a completed table page, so that the last check can tell a fresh
    // start from a remembered page.
    web->emitLocationChange(scores);
    QTest::mouseClick(qobject_cast<MatchDay *>(app->navigatorAt(MatchDayTab)->activeView())->btLiveTable(),
                      Qt::LeftButton);
    web->emitLocationChange(table);
    web->emitComplete();
    show<CorvaneForums>(ForumTab);
    EXPECT_EQ(webViews.liveCount(), 1) << "only the forum's";
    show<MatchDay>(MatchDayTab);
    EXPECT_EQ(webViews.liveCount(), 1);
    EXPECT_EQ(webViews.last()->loads(), QList<QUrl>{scores}) << "live scores again, not the table";
}

// The web view is made in every case; what depends on the address is whether anything is loaded
// into it. An absent, empty, script or file address leaves the list of loads empty.
TEST_F(WebPageTabs, ConfiguredAddressesLoadOnlyWhenTheyAreWebAddresses)
{
    const struct {
        QByteArray element;
        bool loads;
    } cases[] = {
        {"", false}, // absent
        {"<forumUrl></forumUrl>", false},
        {"<forumUrl>javascript:alert(1)</forumUrl>", false},
        {"<forumUrl>file:///etc/passwd</forumUrl>", false},
        {"<forumUrl>https://forum.example/roost</forumUrl>", true},
    };
    for (const auto &c : cases) {
        app.reset();
        // Has to come before show(), which starts the app that reads this configuration. The usual
        // forumUrl is left out and the case's element put in its place, so the first case has none
        // at all.
        server.respond(ConfigPath, clubConfigXmlWithout({QStringLiteral("forumUrl")}, c.element));
        show<CorvaneForums>(ForumTab);
        ASSERT_NE(webViews.last(), nullptr);
        EXPECT_EQ(webViews.last()->loads().size(), c.loads ? 1 : 0) << c.element.constData();
    }
}

TEST_F(WebPageTabs, MatchDayShowsTheLiveScoresWithItsTwoButtons)
{
    auto &m = show<MatchDay>(MatchDayTab);
    EXPECT_EQ(m.title(), u"Matchday Live");
    EXPECT_EQ(app->navigatorAt(MatchDayTab)->actionBar()->title(), u"Matchday Live");
    EXPECT_EQ(m.btLiveScores()->text(), u"Live Scores");
    EXPECT_EQ(m.btLiveTable()->text(), u"Live Table");
    EXPECT_EQ(webViews.last()->loads(), QList<QUrl>{scores});
    ASSERT_TRUE(waitFor([&] { return webViews.last()->isShown(); }));
    EXPECT_EQ(webViews.last()->geometry(), expectedRect(MatchDayTab));
    // Completion of the first page finds nothing saved.
    webViews.last()->emitComplete();
    EXPECT_FALSE(m.tempViewport());
}

// Presses are made from a completed scores page. A press that starts a load hides the view, saves
// its rectangle in tempViewport and shows the busy indicator until completion; a press for the
// page already there does none of this.
TEST_F(WebPageTabs, MatchDayToggle)
{
    enum Press { Scores, Table };
    const struct Case {
        const char *name;
        std::vector<Press> presses;
        QList<QUrl> loadsAfterFirst; // after the page loaded at creation
        bool hidden;                 // after the presses, before any completion
    } cases[] = {
        {"the page already shown", {Scores}, {}, false},
        {"the table", {Table}, {QUrl(QStringLiteral("http://127.0.0.1/table"))}, true},
        {"table then scores before it completed",
         {Table, Scores},
         {QUrl(QStringLiteral("http://127.0.0.1/table")), QUrl(QStringLiteral("http://127.0.0.1/scores"))},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        FakeWebViewBackend *web = nullptr;
        auto &m = matchDayOnScores(web);
        ASSERT_TRUE(web->isShown());
        web->emitComplete();
        const QRect placed = web->geometry();
        // The saved rectangle is compared with the web view's own viewPort, and the backend's
        // geometry with the geometry taken one line earlier.
        const QRect devicePlaced = m.webView()->viewPort();
        for (const Press p : c.presses) {
            // The count tells whether the press began a load: for the table it grows from 1 to 2
            // and the new address is announced, while for the scores already shown it stays at 1
            // and no signal follows.
            const int loads = int(web->loads().size());
            QTest::mouseClick(p == Scores ? m.btLiveScores() : m.btLiveTable(), Qt::LeftButton);
            // A load that begins moves the view's location.
            if (web->loads().size() > loads)
                web->emitLocationChange(web->loads().last());
        }
        // The first entry is the page loaded at creation, so the comparison starts after it.
        EXPECT_EQ(web->loads().mid(1), c.loadsAfterFirst);
        EXPECT_EQ(!web->isShown(), c.hidden);
        EXPECT_EQ(m.biLoading()->isVisibleTo(&m), c.hidden) << "the busy indicator shows only for a load";
        if (!c.hidden) {
            EXPECT_EQ(web->geometry(), placed);
            EXPECT_FALSE(m.tempViewport());
            continue;
        }
        // In the case with two presses the second comes while the view is already hidden, and it
        // must not overwrite the rectangle saved by the first.
        EXPECT_EQ(m.tempViewport(), devicePlaced) << "the rectangle from before the first press";
        spin(30); // no layout pass shows it early
        EXPECT_FALSE(web->isShown());
        web->emitComplete();
        EXPECT_EQ(web->geometry(), placed);
        // A page opened from a link inside is placed the same way.
        web->emitComplete();
        EXPECT_EQ(web->geometry(), placed);
    }
}

TEST_F(WebPageTabs, MatchDayPlacesByTheRuleOnCompletionAfterAResize)
{
    FakeWebViewBackend *web = nullptr;
    auto &m = matchDayOnScores(web);
    ASSERT_TRUE(web->isShown());
    QTest::mouseClick(m.btLiveTable(), Qt::LeftButton);
    ASSERT_FALSE(web->isShown());
    // Copied out now, because the value is still needed after the completion, when the screen may
    // have dropped its own.
    const QRect saved = *m.tempViewport();
    app->resize(420, 720);
    ASSERT_TRUE(waitFor([&] { return web->geometry() == expectedRect(MatchDayTab); }))
        << "a resize places it again, also while hidden";
    web->emitComplete();
    EXPECT_EQ(web->geometry(), expectedRect(MatchDayTab)) << "not the stale saved rectangle";
    // Shows that the resize did change the rectangle; if it had not, the check above could not
    // tell the placement rule from the saved value.
    EXPECT_NE(m.webView()->viewPort(), saved);
}

TEST_F(WebPageTabs, MatchDayButtonForAnAddressThatCannotLoadChangesNothing)
{
    server.respond(ConfigPath,
                   clubConfigXmlWithout({QStringLiteral("liveTableUrl")}, "<liveTableUrl></liveTableUrl>"));
    FakeWebViewBackend *web = nullptr;
    auto &m = matchDayOnScores(web);
    ASSERT_TRUE(web->isShown());
    // The press must find out that nothing will load before it hides the view. No completion would
    // follow to bring the view back or to end the busy state.
    QTest::mouseClick(m.btLiveTable(), Qt::LeftButton);
    EXPECT_TRUE(web->isShown());
    EXPECT_FALSE(m.biLoading()->isVisibleTo(&m));
    EXPECT_EQ(web->loads().size(), 1);
}

TEST_F(WebPageTabs, AFailedLoadEndsTheBusyStateAndShowsTheView)
{
    for (const int tab : {ForumTab, MatchDayTab}) {
        for (const bool pressed : {false, true}) {
            if (tab == ForumTab && pressed)
                continue; // the forum has no page buttons
            SCOPED_TRACE(tab == ForumTab ? "forum"
                         : pressed       ? "match day, live table"
                                         : "match day, first page");
            app.reset();
            // The view type of show() is fixed at compile time while the tab varies at run time,
            // so both branches are cast to the common base to give the conditional one type.
            WebPageTab &screen = tab == ForumTab ? static_cast<WebPageTab &>(show<CorvaneForums>(tab))
                                                 : static_cast<WebPageTab &>(show<MatchDay>(tab));
            FakeWebViewBackend *web = webViews.last();
            ASSERT_TRUE(waitFor([&] { return web->isShown(); }));
            if (pressed) {
                web->emitLocationChange(scores);
                web->emitComplete();
                QTest::mouseClick(static_cast<MatchDay &>(screen).btLiveTable(), Qt::LeftButton);
                ASSERT_FALSE(web->isShown());
                ASSERT_TRUE(screen.biLoading()->isVisibleTo(&screen));
            }
            // The argument false reports a failed load. It has to end the busy state just as
            // success does, or the user would be left with an indicator that runs on and a hidden
            // page.
            web->emitComplete(false);
            EXPECT_TRUE(web->isShown());
            EXPECT_EQ(web->geometry(), expectedRect(tab));
            EXPECT_FALSE(screen.biLoading()->isVisibleTo(&screen));
            EXPECT_FALSE(screen.biLoading()->isAnimating());
        }
    }
    // The busy state of the forum also ends with its first page.
    app.reset();
    auto &f = show<CorvaneForums>(ForumTab);
    // Checked before the completion, so that the indicator is known to have been on and the later
    // check sees it go off.
    EXPECT_TRUE(f.biLoading()->isVisibleTo(&f));
    webViews.last()->emitComplete();
    EXPECT_FALSE(f.biLoading()->isVisibleTo(&f));
}

// The engine reports the shown page until the next one arrives, as the fake does unless told.
TEST_F(WebPageTabs, MatchDayShowsThePageChosenLastWhileAnotherIsOnItsWay)
{
    enum Step { Scores, Table, Arrives };
    const struct Case {
        const char *name;
        std::vector<Step> steps;
        QList<QUrl> loadsAfterFirst;
        bool hidden;
    } cases[] = {
        {"scores again before the table arrived", {Table, Scores}, {table, scores}, true},
        {"the table twice", {Table, Table}, {table}, true},
        {"table, scores, table", {Table, Scores, Table}, {table, scores, table}, true},
        {"once the table is there, the table", {Table, Arrives, Table}, {table}, false},
        {"once the table is there, scores", {Table, Arrives, Scores}, {table, scores}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        FakeWebViewBackend *web = nullptr;
        auto &m = matchDayOnScores(web);
        ASSERT_TRUE(web->isShown());
        web->emitComplete();
        for (const Step step : c.steps) {
            // Arrives lets the latest requested page become the location and complete, after which
            // a press for it counts as the page already shown.
            if (step == Arrives) {
                web->emitLocationChange(web->loads().last());
                web->emitComplete();
                continue;
            }
            QTest::mouseClick(step == Scores ? m.btLiveScores() : m.btLiveTable(), Qt::LeftButton);
        }
        EXPECT_EQ(web->loads().mid(1), c.loadsAfterFirst);
        EXPECT_EQ(!web->isShown(), c.hidden);
        if (c.hidden) {
            EXPECT_TRUE(m.biLoading()->isVisibleTo(&m));
            // The page chosen last arrives and is shown.
            web->emitLocationChange(web->loads().last());
            web->emitComplete();
            EXPECT_TRUE(web->isShown());
            EXPECT_EQ(m.webView()->location(), c.loadsAfterFirst.last().toString());
        }
    }
}

// Compares pictures of the buttons, since isEnabled() alone does not tell whether the user can see
// the difference.
TEST_F(WebPageTabs, ForumHistoryButtonsLookDisabledWhenDisabled)
{
    auto &f = show<CorvaneForums>(ForumTab);
    FakeWebViewBackend *web = webViews.last();
    const auto looks = [](QToolButton *button) { return button->grab().toImage(); };
    // How far the icon stands out from the background around it: less where it is dimmed.
    const auto contrast = [](const QImage &image) {
        // The top left pixel stands for the background, which relies on the icon leaving that
        // corner free.
        const int background = image.pixelColor(0, 0).lightness();
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += std::abs(image.pixelColor(x, y).lightness() - background);
        return sum;
    };
    for (QToolButton *button : {f.btPrevPage(), f.btNextPage()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        web->setHistory(false, false);
        web->emitLocationChange(forum);
        ASSERT_FALSE(button->isEnabled());
        const QImage disabled = looks(button);
        web->setHistory(true, true);
        // The same address is announced both times, so the history flags are the only thing the
        // test changes between the two pictures.
        web->emitLocationChange(forum);
        ASSERT_TRUE(button->isEnabled());
        const QImage enabled = looks(button);
        EXPECT_NE(enabled, disabled);
        // Whole-number form of "less than 60 percent": with 1000 for the enabled button the
        // disabled one may reach 599. Being strict, it also fails when both pictures are blank, as
        // 0 is not less than 0.
        EXPECT_LT(contrast(disabled) * 10, contrast(enabled) * 6) << "clearly dimmer when disabled";
    }
}

TEST_F(WebPageTabs, WithoutWebViewSupportTheButtonsDoNothing)
{
    // Set before show() starts the app. The screen then has no web view at all, and a press has to
    // cope with the null pointer and save no rectangle.
    webViews.setSupported(false);
    auto &m = show<MatchDay>(MatchDayTab);
    EXPECT_EQ(m.webView(), nullptr);
    QTest::mouseClick(m.btLiveTable(), Qt::LeftButton);
    EXPECT_EQ(webViews.createdCount(), 0);
    EXPECT_FALSE(m.tempViewport());
}

} // namespace
