/*
 * Runs a whole tabbed window, from start-up through tab selection, blocked input, skins, density
 * and resizing, and checks what it reports and which views it makes. The fixture builds a new
 * application for each of its tests, while the test views write to the shared ViewLog, which
 * therefore has to be cleared first. Much of the window's work is put off to a later frame, so the
 * tests act, call settle() and only then look; checks placed before settle() show that something
 * is deferred. Density depends on a scale factor fixed when the process starts, so those checks
 * run this same program again as a child.
 */
#include "UiTestSupport.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/Skin.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/ViewNavigator.h"

#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using namespace uitest;

namespace {

// Holds one application and a record of its selection changes. Tests add their tabs and start it
// themselves, because several of them must act before the start.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is static and still holds what the previous test's views wrote, so it is emptied
        // before this application can make any.
        ViewLog::clear();
        app = new TabbedViewNavigatorApplication(nullptr, FrameOptions{.transitions = false});
        // Selection changes are noted as "old>new", such as "0>1", so that one list comparison
        // checks their number, order and indices.
        subs += platform::listen<IndexChangeEvent>(*app, [this](const IndexChangeEvent &e) {
            const auto &c = e;
            changes << QStringLiteral("%1>%2").arg(c.oldIndex()).arg(c.newIndex());
        });
    }
    void TearDown() override
    {
        // The application goes while the fixture's members still exist, so its listener can still
        // write to changes during the deletion. Settling then lets pending events run before the
        // next test begins.
        delete app;
        settle();
    }

    // Three tabs: a kept first view, then two that are made afresh.
    void addThreeTabs()
    {
        // The tests rely on this order: "kept" is tab 0, "home" tab 1 and "other" tab 2. The last
        // has no label of its own.
        app->addNavigator(new ViewNavigator(ViewClass::of<KeptView>(), {}, QStringLiteral("News")));
        app->addNavigator(new ViewNavigator(ViewClass::of<HomeView>(), {}, QStringLiteral("Squad")));
        app->addNavigator(new ViewNavigator(ViewClass::of<OtherView>()));
    }

    void startAndSettle()
    {
        app->start();
        settle();
    }

    TabbedViewNavigatorApplication *app = nullptr;
    QStringList changes;
    platform::Subscriptions subs;
};

TEST_F(Frame, StartsOnlyWhenAskedAndCompletesAfterItsFirstView)
{
    // Hides the fixture's member on purpose of scope: these listeners refer to the local order
    // list, so they must end with the test body and not last until TearDown deletes the
    // application.
    platform::Subscriptions subs;
    QStringList order;
    subs += platform::listen<InitializeEvent>(*app, [&](const InitializeEvent &) {
        order << QStringLiteral("initialize");
        // Initialize comes before the window is visible and before any view is made, so a listener
        // can still prepare things the first view will need.
        EXPECT_FALSE(app->isVisible());
        EXPECT_EQ(ViewLog::made().value(QStringLiteral("kept")), 0);
    });
    subs += platform::listen<CreationCompleteEvent>(*app, [&](const CreationCompleteEvent &) {
        order << QStringLiteral("creationComplete");
        EXPECT_TRUE(app->isVisible());
        View *first = app->navigatorAt(0)->activeView();
        // ASSERT leaves only this listener when it fails, not the test; it keeps the lines below
        // from using a null view.
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isCreationComplete());
        EXPECT_FALSE(first->geometry().isEmpty());
    });
    addThreeTabs();
    settle();
    EXPECT_TRUE(order.isEmpty()) << "nothing happens before start()";
    EXPECT_EQ(app->selectedIndex(), 0);

    app->start();
    // Initialize is sent inside start() itself, so it is already in the list with no settle()
    // between.
    EXPECT_EQ(order, QStringList{QStringLiteral("initialize")}) << "creation completes on a later frame";
    settle();
    EXPECT_EQ(order, (QStringList{QStringLiteral("initialize"), QStringLiteral("creationComplete")}));
    EXPECT_TRUE(app->isCreationComplete());
    EXPECT_EQ(ViewLog::entries(),
              (QStringList{QStringLiteral("kept:creationComplete"), QStringLiteral("kept:viewActivate")}));

    app->start();
    settle();
    EXPECT_EQ(order.size(), 2) << "start() runs once";
    EXPECT_TRUE(changes.isEmpty()) << "the first selection is no change";
}

TEST_F(Frame, FirstViewsAreMadeWhenTheirTabIsFirstShown)
{
    addThreeTabs();
    startAndSettle();
    EXPECT_EQ(ViewLog::made(), (QMap<QString, int>{{QStringLiteral("kept"), 1}}));
    // A tab not yet shown has no view, but its stack already counts one entry, so length() can't
    // be used to tell whether a view exists.
    EXPECT_EQ(app->navigatorAt(1)->activeView(), nullptr);
    EXPECT_EQ(app->navigatorAt(1)->length(), 1) << "the first entry waits on the stack";

    // Jumps past tab 1 to show that only the selected tab gets its view, and not those on the way.
    app->setSelectedIndex(2);
    settle();
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("other")), 1);
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("home")), 0);
    ASSERT_NE(app->navigatorAt(2)->activeView(), nullptr);
    EXPECT_TRUE(app->navigatorAt(2)->activeView()->viewClass().is<OtherView>());
    EXPECT_EQ(app->navigatorAt(2)->actionBar()->title(), QStringLiteral("other"));
}

// Seven attempts to select lead to two reports: the first click and the first setSelectedIndex(2).
// The rest name the tab already selected or an index outside 0 to 2, and are ignored.
TEST_F(Frame, SelectedIndexChangesByUserAndProgramAlikeAndReportsEachOnce)
{
    addThreeTabs();
    startAndSettle();

    QTest::mouseClick(app->tabBar()->buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(app->selectedIndex(), 1);
    EXPECT_TRUE(app->tabBar()->buttonAt(1)->isChecked());
    EXPECT_FALSE(app->tabBar()->buttonAt(0)->isChecked());

    app->setSelectedIndex(2);
    app->setSelectedIndex(2); // unchanged
    app->setSelectedIndex(3); // out of range
    app->setSelectedIndex(-1);
    QTest::mouseClick(app->tabBar()->buttonAt(2), Qt::LeftButton); // the selected tab again
    EXPECT_EQ(app->selectedIndex(), 2);
    EXPECT_TRUE(app->tabBar()->buttonAt(2)->isChecked());
    EXPECT_EQ(changes, (QStringList{QStringLiteral("0>1"), QStringLiteral("1>2")}));
}

TEST_F(Frame, TabsAppendedAtRunTimeWorkLikeTheOthers)
{
    addThreeTabs();
    startAndSettle();
    // Added after the start, it becomes tab 3. The selection stays at 0 and no "story" view is
    // made until the tab is clicked.
    app->addNavigator(new ViewNavigator(ViewClass::of<StoryView>(), {}, {}));
    EXPECT_EQ(app->navigatorCount(), 4);
    EXPECT_EQ(app->tabBar()->count(), 4);
    EXPECT_EQ(app->selectedIndex(), 0);
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("story")), 0);

    QTest::mouseClick(app->tabBar()->buttonAt(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(changes, QStringList{QStringLiteral("0>3")});
    EXPECT_EQ(ViewLog::of(QStringLiteral("story")),
              (QStringList{QStringLiteral("creationComplete"), QStringLiteral("viewActivate")}));
}

TEST_F(Frame, DisabledInputDropsClicksAndKeysUntilEnabled)
{
    addThreeTabs();
    // Turned off before the start, so that the block must also cover the views made while
    // starting.
    app->setInputEnabled(false);
    startAndSettle();

    // Needs the settled start above, since the active view is null before it. As a child of that
    // view, the button lives only as long as the view does.
    auto *button = new QPushButton(QStringLiteral("Go"), app->navigatorAt(0)->activeView());
    button->show();
    QSignalSpy clicked(button, &QPushButton::clicked);

    QTest::mouseClick(app->tabBar()->buttonAt(1), Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Only input is blocked: a push made by the program still goes through and brings the stack to
    // two entries.
    app->navigatorAt(0)->pushView(ViewClass::of<StoryView>(), 2, ViewTransition::None);
    settle();
    // Escape serves as the back key. If it got through, the stack would be back at one entry.
    QTest::keyClick(app, Qt::Key_Escape);
    settle();
    EXPECT_EQ(app->selectedIndex(), 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(app->navigatorAt(0)->length(), 2) << "the back key is input too";
    EXPECT_FALSE(app->isInputEnabled());
    // The block drops events and doesn't disable the widgets, which would change how they are
    // drawn.
    EXPECT_TRUE(app->tabBar()->isEnabled()) << "nothing is greyed out";

    app->setInputEnabled(true);
    // The same key now pops the pushed view and uncovers the first one, which was kept together
    // with the button that is clicked next.
    QTest::keyClick(app, Qt::Key_Escape);
    settle();
    EXPECT_EQ(app->navigatorAt(0)->length(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(app->tabBar()->buttonAt(1), Qt::LeftButton);
    EXPECT_EQ(app->selectedIndex(), 1);
}

TEST_F(Frame, DisabledInputLeavesOtherWindowsAlone)
{
    addThreeTabs();
    startAndSettle();
    app->setInputEnabled(false);
    // A separate top-level window of the same process: the block must tell which window an event
    // is for and not swallow it for the whole process.
    QPushButton other(QStringLiteral("Elsewhere"));
    other.show();
    QSignalSpy clicked(&other, &QPushButton::clicked);
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

class TestSkin : public Skin {
public:
    // Records the state at each stateChanged() call, so a report too many would show.
    QStringList states;
    bool wasAttached = false;

protected:
    void stateChanged() override { states << currentState(); }
    // Notes whether the host was already set when the skin was told that it is attached.
    void attached() override { wasAttached = hostComponent() != nullptr; }
};

TEST_F(Frame, SkinLiesBehindEverythingAndKeepsItsBannerRoomFree)
{
    addThreeTabs();
    // Comes before setSkin so that the skin begins in "disabled". The later list holds only
    // "normal", so taking up the first state isn't reported as a change.
    app->setInputEnabled(false);
    auto *skin = new TestSkin;
    app->setSkin(skin);
    startAndSettle();
    app->resize(400, 700);
    settle();

    EXPECT_TRUE(skin->wasAttached);
    EXPECT_EQ(app->skin(), skin);
    EXPECT_EQ(skin->geometry(), app->rect());
    EXPECT_EQ(app->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first(), skin)
        << "the skin is the back-most child";
    EXPECT_EQ(skin->currentState(), QStringLiteral("disabled"));
    EXPECT_EQ(app->tabbedAreaHeight(), 700);

    // Room for the banner is taken from the bottom: 700 - 50 leaves 650 for the tabs, while the
    // skin itself still covers the whole window.
    skin->setBannerRoomHeight(50);
    EXPECT_EQ(app->tabbedAreaHeight(), 650);
    EXPECT_EQ(app->tabbedArea()->geometry(), QRect(0, 0, 400, 650));
    // QRect::bottom() is top + height - 1, so an area of height 650 starting at 0 ends at 649.
    EXPECT_EQ(app->tabBar()->geometry().bottom(), 649) << "the tab bar ends above the banner room";

    app->setInputEnabled(true);
    EXPECT_EQ(skin->states, QStringList{QStringLiteral("normal")});

    // QPointer turns null when its object is deleted, which shows that the application owns its
    // skin. The new skin asks for no banner room, so the full 700 comes back.
    QPointer<Skin> old(skin);
    app->setSkin(new TestSkin);
    EXPECT_TRUE(old.isNull()) << "a replaced skin is deleted";
    EXPECT_EQ(app->tabbedAreaHeight(), 700);
}

TEST_F(Frame, DensityIsTheDevicePixelRatioOverTheLayoutDensity)
{
    addThreeTabs();
    startAndSettle();
    EXPECT_EQ(TabbedViewNavigatorApplication::applicationDPI(), 160);
    // At a pixel ratio of 1.5 this is 240, and the scale is 240 / 160 = 1.5.
    EXPECT_EQ(app->runtimeDPI(), qRound(160 * app->devicePixelRatioF()));
    EXPECT_DOUBLE_EQ(app->densityScale(), app->runtimeDPI() / 160.0);
}

TEST_F(Frame, WindowResizeIsReportedAndViewsFollowIt)
{
    platform::Subscriptions subs;
    addThreeTabs();
    startAndSettle();
    int resizes = 0;
    int layoutPasses = 0;
    View *view = app->navigatorAt(0)->activeView();
    subs += platform::listen<ResizeEvent>(*app, [&](const ResizeEvent &) { ++resizes; });
    subs +=
        platform::listen<UpdateCompleteEvent>(*view, [&](const UpdateCompleteEvent &) { ++layoutPasses; });
    app->resize(320, 600);
    settle();
    // At least one, since the platform may deliver a resize in more than one step. The exact count
    // is checked below, where only layout requests are made.
    EXPECT_GE(resizes, 1);
    EXPECT_GE(layoutPasses, 1);
    EXPECT_EQ(view->width(), 320);
    // The view gets what the two bars leave of the window's 600.
    EXPECT_EQ(view->height(), 600 - TabBar::DefaultHeight - ActionBar::DefaultHeight);
    EXPECT_EQ(view->parentApplication(), app);

    // Forgets the passes of the resize, so that the count below comes from the two requests alone.
    layoutPasses = 0;
    view->invalidateLayout();
    view->invalidateLayout();
    EXPECT_EQ(layoutPasses, 0) << "deferred";
    settle();
    EXPECT_EQ(layoutPasses, 1) << "requests in one frame make one pass";
}

} // namespace

namespace {

// Runs in a child process with a scale factor of 1.5, the density of a 240 dpi phone.
TEST(FrameDensity, HighDensityChild)
{
    // Set only by the parent test. In an ordinary run it is empty and this test skips itself, as
    // the scale factor it needs is missing.
    const QByteArray expected = qgetenv("CORVANE_EXPECT_DPI");
    if (expected.isEmpty())
        GTEST_SKIP() << "run by FrameDensity.FollowsTheScaleFactor";
    TabbedViewNavigatorApplication app;
    app.addNavigator(new ViewNavigator(ViewClass::of<HomeView>()));
    app.start();
    settle();
    EXPECT_EQ(app.runtimeDPI(), expected.toInt());
    EXPECT_DOUBLE_EQ(app.densityScale(), expected.toInt() / 160.0);
}

// Qt reads QT_SCALE_FACTOR while its application object starts, so a changed factor can't be tried
// in this process. Each factor gets a child of its own, and the expected densities are 160 * 1.5 =
// 240 and 160 * 2 = 320.
TEST(FrameDensity, FollowsTheScaleFactor)
{
    // Keeps a child from starting children of its own, whatever filter it is run with.
    if (!qEnvironmentVariableIsEmpty("CORVANE_EXPECT_DPI"))
        GTEST_SKIP();
    for (const auto &[factor, dpi] : {std::pair{"1.5", 240}, std::pair{"2", 320}}) {
        SCOPED_TRACE(factor);
        QProcess child;
        // Starts from the whole current environment, so that the child still finds its libraries,
        // and changes only three variables.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("CORVANE_EXPECT_DPI"), QString::number(dpi));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=FrameDensity.HighDensityChild")});
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        // The exit code is 0 for a skipped test as well. Only this line of the output shows that
        // the child's test really ran.
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}

TEST(FrameStart, ShowingTheWindowStartsIt)
{
    platform::Subscriptions subs;
    ViewLog::clear();
    TabbedViewNavigatorApplication app;
    int initialized = 0;
    subs += platform::listen<InitializeEvent>(app, [&](const InitializeEvent &) { ++initialized; });
    app.addNavigator(new ViewNavigator(ViewClass::of<HomeView>()));
    // There is no call to start() here: the first show must do its work, and do it once.
    app.show();
    settle();
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(app.isCreationComplete());
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("home")), 1);
}

} // namespace
