/*
 * Checks how a tabbed application with view navigators creates, activates, covers and destroys its
 * views. Each test pushes, pops or switches tabs, calls settle() to let the pending creation and
 * deletion happen, and then compares the ViewLog, where the test views record their events and how
 * often they were made and destroyed. The fixture turns transitions off, so that a change is
 * finished after settle(), and one test turns them on to look at the slide itself. Views are made
 * by the navigators from a ViewClass, so tests reach them through activeView() and must expect
 * such a pointer to die when the view is covered, popped or hidden with its tab.
 */
#include "UiTestSupport.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/ViewNavigator.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using namespace uitest;

namespace {

const QString CC = CreationCompleteEvent::Type.text();
const QString On = ViewActivateEvent::Type.text();
const QString Off = ViewDeactivateEvent::Type.text();

// Builds a log line in the form the views write: the view's name, a colon and the event type's
// text.
QString ev(const char *who, const QString &type)
{
    return QString::fromLatin1(who) + u':' + type;
}

class Navigator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared by all tests of the program, so it is emptied before the application
        // can make its first view.
        ViewLog::clear();
        app = new TabbedViewNavigatorApplication(nullptr, FrameOptions{.transitions = false});
    }
    void TearDown() override
    {
        // Deleting the application can leave views waiting for their deletion. settle() lets them
        // go now, so that they do not write into the next test's log.
        delete app;
        settle();
    }

    // Tab 0 starts with `first`, tab 1 with an OtherView.
    template <typename First> ViewNavigator *start()
    {
        app->addNavigator(new ViewNavigator(ViewClass::of<First>()));
        app->addNavigator(new ViewNavigator(ViewClass::of<OtherView>()));
        app->start();
        settle();
        // Drops the events of the start-up but keeps the counts of views made and destroyed. A
        // test's expected counts therefore include the views made here, while its expected events
        // do not.
        ViewLog::entries().clear();
        return app->navigatorAt(0);
    }

    [[nodiscard]] static int dataOf(View *v)
    {
        // The pointer form of any_cast gives null instead of throwing when the data is missing or
        // no int. Both cases, and a null view, come back as -1, so tests use other numbers as
        // data.
        const int *n = v ? std::any_cast<int>(&v->data()) : nullptr;
        return n ? *n : -1;
    }

    // Owned by the fixture and deleted in TearDown(). A test that wants another application has to
    // delete this one before it assigns the new one.
    TabbedViewNavigatorApplication *app = nullptr;
};

TEST_F(Navigator, PushAndPopMoveTheActiveViewAndItsEvents)
{
    ViewNavigator *nav = start<KeptView>();
    View *kept = nav->activeView();
    nav->pushView(ViewClass::of<StoryView>(), 7);
    EXPECT_EQ(nav->length(), 2);
    ASSERT_NE(nav->activeView(), nullptr);
    EXPECT_EQ(dataOf(nav->activeView()), 7);
    // Checked before settle(): the pushed view exists and has its data, but becomes active later.
    EXPECT_FALSE(nav->activeView()->isActive()) << "active once its creation completes";
    settle();
    EXPECT_TRUE(nav->activeView()->isActive());
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(nav->actionBar()->title(), QStringLiteral("story7"));
    // The covered view is deactivated first. The new one completes its creation and is activated
    // after that.
    EXPECT_EQ(ViewLog::entries(), (QStringList{ev("kept", Off), ev("story(7)", CC), ev("story(7)", On)}));

    ViewLog::entries().clear();
    nav->popView();
    settle();
    EXPECT_EQ(nav->length(), 1);
    EXPECT_EQ(nav->activeView(), kept);
    EXPECT_TRUE(kept->isVisible());
    // There is no creation event for the view that comes back, because it is the same instance
    // that was covered.
    EXPECT_EQ(ViewLog::entries(), (QStringList{ev("story(7)", Off), ev("kept", On)}));
    EXPECT_EQ(ViewLog::destroyed().value(QStringLiteral("story")), 1);
    EXPECT_EQ(nav->actionBar()->title(), QStringLiteral("kept"));
}

TEST_F(Navigator, KeptViewsLiveOnAndOthersAreMadeAfreshWithTheirData)
{
    struct Case {
        const char *name;
        ViewClass first;
        QString kind;
        bool kept;
    };
    const QList<Case> cases{
        {"never", ViewClass::of<KeptView>(), QStringLiteral("kept"), true},
        {"auto", ViewClass::of<HomeView>(), QStringLiteral("home"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an application of its own, so the one from SetUp() or from the case
        // before is taken down, and the log is cleared once its last views are gone.
        delete app;
        settle();
        ViewLog::clear();
        app = new TabbedViewNavigatorApplication(nullptr, FrameOptions{.transitions = false});
        app->addNavigator(new ViewNavigator(c.first));
        app->start();
        settle();
        ViewNavigator *nav = app->navigatorAt(0);
        // Becomes null when the view is destroyed, which is how the check below tells a kept view
        // from a dropped one.
        QPointer<View> first = nav->activeView();

        nav->pushView(ViewClass::of<StoryView>(), 1);
        nav->pushView(ViewClass::of<StoryView>(), 2);
        settle();
        EXPECT_EQ(first.isNull(), !c.kept) << "covered by a push";
        EXPECT_EQ(ViewLog::destroyed().value(QStringLiteral("story")), 1) << "story(1) is covered and gone";
        EXPECT_EQ(dataOf(nav->activeView()), 2);

        ViewLog::entries().clear();
        nav->popView();
        settle();
        EXPECT_EQ(dataOf(nav->activeView()), 1) << "made afresh from the same data";
        // story(1), story(2), and story(1) a second time when the pop brings it back.
        EXPECT_EQ(ViewLog::made().value(QStringLiteral("story")), 3);
        EXPECT_EQ(ViewLog::of(QStringLiteral("story(1)")), (QStringList{CC, On}))
            << "its creation runs again";

        nav->popView();
        settle();
        // The log was cleared for this case, so a kept first view counts once, and one that is not
        // kept counts twice: at the start and on the return.
        EXPECT_EQ(ViewLog::made().value(c.kind), c.kept ? 1 : 2);
        if (c.kept) {
            EXPECT_EQ(nav->activeView(), first.data()) << "the same instance comes back";
        }
        EXPECT_TRUE(nav->activeView()->isActive());
    }
}

TEST_F(Navigator, TabChangesDeactivateAndDropViewsThatAreNotKept)
{
    ViewNavigator *news = start<KeptView>();
    View *kept = news->activeView();
    app->setSelectedIndex(1);
    settle();
    EXPECT_EQ(ViewLog::entries(), (QStringList{ev("kept", Off), ev("other", CC), ev("other", On)}));
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(news->activeView(), kept) << "kept while another tab is shown";

    // A pushed view on tab 1 goes with the tab and comes back afresh, above a first view
    // that is only made when it is popped to.
    ViewNavigator *other = app->navigatorAt(1);
    other->pushView(ViewClass::of<StoryView>(), 5);
    settle();
    ViewLog::entries().clear();
    app->setSelectedIndex(0);
    settle();
    EXPECT_EQ(ViewLog::entries(), (QStringList{ev("story(5)", Off), ev("kept", On)}));
    // A hidden tab whose top view is not kept has no view object, although the navigator still
    // remembers the view and its data.
    EXPECT_EQ(other->activeView(), nullptr);
    EXPECT_EQ(ViewLog::destroyed().value(QStringLiteral("story")), 1);
    EXPECT_EQ(ViewLog::destroyed().value(QStringLiteral("other")), 1);

    ViewLog::entries().clear();
    app->setSelectedIndex(1);
    settle();
    EXPECT_EQ(dataOf(other->activeView()), 5);
    EXPECT_EQ(ViewLog::entries(), (QStringList{ev("kept", Off), ev("story(5)", CC), ev("story(5)", On)}));
    // Coming back to the tab makes story(5) but not the view below it, so the count still stands
    // at the one from the start.
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("other")), 1);
    other->popView();
    settle();
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("other")), 2);
    EXPECT_TRUE(other->activeView()->isActive());
}

TEST_F(Navigator, PushOntoAHiddenTabWaitsUntilTheTabIsShown)
{
    start<KeptView>();
    ViewNavigator *other = app->navigatorAt(1);
    other->pushView(ViewClass::of<StoryView>(), 3);
    settle();
    EXPECT_EQ(other->length(), 2);
    // The push is recorded in the length at once, while making the view is put off.
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("story")), 0);
    app->setSelectedIndex(1);
    settle();
    EXPECT_EQ(dataOf(other->activeView()), 3);
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("other")), 0) << "only the top view is made";
}

class BackKeyView : public LoggingView {
public:
    enum class Mode { Ignore, Prevent, PopItself };
    // Static because the navigator makes the views and a test cannot pass them a setting. It is
    // read when the key arrives, so it also applies to views that already exist.
    static inline Mode mode = Mode::Ignore;
    BackKeyView() : LoggingView(QStringLiteral("back"), DestructionPolicy::Auto)
    {
        // Logs before it acts, so the key press is recorded even when the view pops itself.
        subs += listen<BackKeyPressedEvent>(*this, [this](const BackKeyPressedEvent &e) {
            ViewLog::entries() << who() + QStringLiteral(":backKeyPressed");
            if (mode == Mode::Prevent) {
                e.preventDefault();
            } else if (mode == Mode::PopItself)
                navigator()->popView();
        });
    }
};

TEST_F(Navigator, BackKeyGoesToTheActiveViewAndPopsUnlessPrevented)
{
    struct Case {
        const char *name;
        BackKeyView::Mode mode;
        Qt::Key key;
        int lengthBefore;
        int lengthAfter;
    };
    const QList<Case> cases{
        {"default pops", BackKeyView::Mode::Ignore, Qt::Key_Escape, 3, 2},
        {"platform back key", BackKeyView::Mode::Ignore, Qt::Key_Back, 2, 1},
        {"prevented", BackKeyView::Mode::Prevent, Qt::Key_Escape, 3, 3},
        {"view pops itself: once only", BackKeyView::Mode::PopItself, Qt::Key_Escape, 3, 2},
        {"only view stays", BackKeyView::Mode::Ignore, Qt::Key_Escape, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delete app;
        settle();
        ViewLog::clear();
        app = new TabbedViewNavigatorApplication(nullptr, FrameOptions{.transitions = false});
        app->addNavigator(new ViewNavigator(ViewClass::of<BackKeyView>()));
        app->start();
        ViewNavigator *nav = app->navigatorAt(0);
        // The navigator brings its first view along, so the loop starts at 1: a length of 3 takes
        // two pushes.
        for (int i = 1; i < c.lengthBefore; ++i)
            nav->pushView(ViewClass::of<BackKeyView>(), i);
        settle();
        BackKeyView::mode = c.mode;
        // Read before the key press, since the view may be destroyed by it.
        const QString top = static_cast<LoggingView *>(nav->activeView())->who();
        // The key goes to the application, which has to pass it on to the active view.
        QTest::keyClick(app, c.key);
        settle();
        // When the view pops itself, the length goes from 3 to 2. A default pop on top of that
        // would leave 1.
        EXPECT_EQ(nav->length(), c.lengthAfter);
        // Exactly one entry is expected, from the top view: the views below must not hear the key.
        EXPECT_EQ(ViewLog::entries().filter(QStringLiteral("backKeyPressed")),
                  QStringList{top + QStringLiteral(":backKeyPressed")});
    }
    // The mode outlives the test, so it is put back for whatever runs next.
    BackKeyView::mode = BackKeyView::Mode::Ignore;
}

TEST_F(Navigator, PoppingTheOnlyViewEmptiesTheTabUntilItIsShownAgain)
{
    ViewNavigator *nav = start<HomeView>();
    nav->popView();
    settle();
    EXPECT_EQ(nav->length(), 0);
    EXPECT_EQ(nav->activeView(), nullptr);
    EXPECT_EQ(nav->actionBar()->title(), QString());
    nav->popView(); // nothing left: no harm
    // Leaving the empty tab and coming back makes its first view again. Both changes happen before
    // settle(), so the tab need not have been hidden for long.
    app->setSelectedIndex(1);
    app->setSelectedIndex(0);
    settle();
    ASSERT_NE(nav->activeView(), nullptr);
    EXPECT_TRUE(nav->activeView()->viewClass().is<HomeView>());
    // One from the start and one from the return to the tab.
    EXPECT_EQ(ViewLog::made().value(QStringLiteral("home")), 2);
}

TEST_F(Navigator, SlideTransitionActivatesAtItsEnd)
{
    delete app;
    // The same fixture with the slide turned on. start() then adds the navigators to this
    // application, because it goes through app.
    app = new TabbedViewNavigatorApplication(nullptr, FrameOptions{.transitions = true});
    ViewNavigator *nav = start<KeptView>();
    View *kept = nav->activeView();
    nav->pushView(ViewClass::of<StoryView>(), 1);
    EXPECT_TRUE(nav->isTransitionRunning());
    View *story = nav->activeView();
    settle();
    EXPECT_TRUE(story->isCreationComplete());
    // Creation is complete after settle(), but with a transition the activation waits for the end
    // of the slide, and the covered view stays visible until then.
    EXPECT_FALSE(story->isActive()) << "the slide is still under way";
    EXPECT_TRUE(kept->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(story->isActive(), 2000);
    EXPECT_EQ(story->pos(), QPoint(0, 0));
    EXPECT_FALSE(kept->isVisible());

    // A push while a slide runs ends that slide first.
    nav->popView();
    EXPECT_TRUE(nav->isTransitionRunning());
    // Pushed right after the pop, while its slide is still running. The pop's changes must take
    // effect before the push begins.
    nav->pushView(ViewClass::of<StoryView>(), 2);
    settle();
    QTRY_VERIFY_WITH_TIMEOUT(!nav->isTransitionRunning(), 2000);
    EXPECT_EQ(dataOf(nav->activeView()), 2);
    EXPECT_TRUE(nav->activeView()->isActive());
    EXPECT_FALSE(kept->isActive());
    // The first activation happened in start(), which clears the entries, so the single one
    // counted here comes from the pop.
    EXPECT_EQ(ViewLog::of(QStringLiteral("kept")).count(On), 1)
        << "activated by the pop, deactivated by the push";
    EXPECT_EQ(nav->length(), 2);
}

// Listens to its application from creation until it goes, as web-view screens do.
class ResizeListeningView : public LoggingView {
public:
    ResizeListeningView() : LoggingView(QStringLiteral("listening"), DestructionPolicy::Auto)
    {
        // Waits for creation to complete because the handler dereferences parentApplication(),
        // which needs the view to be inside an application.
        subs += listen<CreationCompleteEvent>(*this, [this](const CreationCompleteEvent &) {
            m_resize = listen<ResizeEvent>(*parentApplication(), [](const ResizeEvent &) {});
        });
    }

private:
    // A member, so it ends together with the view. Removing the listener then needs the
    // application, which must still be there when the view is destroyed.
    Subscription m_resize;
};

TEST_F(Navigator, ViewsReachTheirApplicationUntilTheyAreGone)
{
    ViewNavigator *nav = start<ResizeListeningView>();
    EXPECT_TRUE(app->hasEventListener(ResizeEvent::Type));
    nav->pushView(ViewClass::of<ResizeListeningView>(), 1);
    settle();
    // The first view was covered by the push and destroyed, so the listener found next belongs to
    // the second one.
    EXPECT_EQ(ViewLog::destroyed().value(QStringLiteral("listening")), 1);
    EXPECT_TRUE(app->hasEventListener(ResizeEvent::Type)) << "the pushed one listens now";
    // Popped twice without settle() in between, so the first view may be made again and dropped at
    // once. No listener may be left over from it.
    nav->popView();
    nav->popView();
    settle();
    EXPECT_FALSE(app->hasEventListener(ResizeEvent::Type)) << "each removed its own listener";
    nav->pushView(ViewClass::of<ResizeListeningView>(), 2);
    nav->pushView(ViewClass::of<ResizeListeningView>(), 3);
    // Deleting the application now, with a covered view still waiting for deletion, must
    // let both reach it from their destructors.
}

class ButtonView : public LoggingView {
public:
    // A QPointer, so that it turns null when the button is destroyed, whoever owns it by then.
    QPointer<QPushButton> button;
    ButtonView() : LoggingView(QStringLiteral("buttons"), DestructionPolicy::Auto)
    {
        // Made without a parent. The action bar takes it into its widget tree when the view is
        // shown, as the test checks with isAncestorOf().
        button = new QPushButton(QStringLiteral("Close"));
        setActionContent({button});
    }
};

TEST_F(Navigator, ActionBarShowsTheTopViewsTitleAndActionContent)
{
    ViewNavigator *nav = start<KeptView>();
    nav->pushView(ViewClass::of<ButtonView>());
    settle();
    auto *view = static_cast<ButtonView *>(nav->activeView());
    EXPECT_EQ(nav->actionBar()->actionContent(), QList<QWidget *>{view->button.data()});
    EXPECT_TRUE(view->button->isVisible());
    EXPECT_TRUE(nav->actionBar()->isAncestorOf(view->button));
    // Changing the title of the view on show has to reach the bar at once, without another push or
    // settle().
    view->setTitle(QStringLiteral("A story"));
    EXPECT_EQ(nav->actionBar()->title(), QStringLiteral("A story"));

    // Copied out before the pop, because the view is destroyed with it and its own member can no
    // longer be read afterwards.
    QPointer<QPushButton> button = view->button;
    nav->popView();
    settle();
    EXPECT_TRUE(button.isNull()) << "action widgets go with their view";
    EXPECT_TRUE(nav->actionBar()->actionContent().isEmpty());
}

} // namespace
