#include "UiTestSupport.h"

#include "platform/ui/CallOut.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"
#include "platform/ui/ViewNavigator.h"

#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace platform::ui;

namespace {

TEST(CallOutPlacement, BelowTheAnchorAboveWhenNoRoomAndInsideTheWindow)
{
    const QRect window(0, 0, 480, 800);
    const struct {
        QRect anchor;
        QSize size;
        QRect expected;
    } cases[] = {
        {QRect(0, 100, 480, 128), QSize(300, 200), QRect(90, 232, 300, 200)}, // below, centred
        {QRect(0, 600, 480, 128), QSize(300, 200), QRect(90, 396, 300, 200)}, // above
        {QRect(0, 300, 480, 400), QSize(300, 400), QRect(90, 400, 300, 400)}, // neither: at the bottom
        {QRect(-100, 10, 50, 20), QSize(300, 100), QRect(0, 34, 300, 100)},   // kept inside on the left
        {QRect(0, 0, 480, 100), QSize(600, 900), QRect(0, 0, 480, 800)},      // cut to the window
    };
    for (const auto &c : cases)
        EXPECT_EQ(CallOut::placement(c.anchor, c.size, window), c.expected) << c.anchor.y();
}

// A window with a button at its top and a row whose call-out opens below it. Input goes to the
// window, as the window system delivers it.
class CallOutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(480, 800);
        button = new QPushButton(QStringLiteral("Players"), &window);
        button->setGeometry(10, 10, 120, 40);
        row = new QWidget(&window);
        row->setGeometry(0, 100, 480, 128);
        window.show();
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        callout = new CallOut(row);
        callout->setContent(new QLabel(QStringLiteral("Open tweet")));
    }

    void open() { callout->open(row, QSize(300, 120)); }
    [[nodiscard]] QPoint inCallOut() const { return callout->geometry().center(); }

    QWidget window;
    QPushButton *button = nullptr;
    QWidget *row = nullptr;
    QPointer<CallOut> callout;
};

TEST_F(CallOutFixture, OpensAnchoredToItsRowInsideItsWindowAndNotModal)
{
    QSignalSpy closed(callout.data(), &CallOut::closed);
    EXPECT_FALSE(callout->isOpen()) << "closed until opened, though its owner shows";
    open();
    ASSERT_TRUE(callout->isOpen());
    EXPECT_EQ(callout->anchor(), row);
    EXPECT_EQ(callout->parentWidget(), &window);
    EXPECT_EQ(callout->geometry(), CallOut::placement(row->geometry(), QSize(300, 120), window.rect()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no grab of the pointer";

    // It follows its row, and stays inside a window that shrinks.
    row->move(0, 300);
    EXPECT_EQ(callout->geometry(), CallOut::placement(row->geometry(), QSize(300, 120), window.rect()));
    window.resize(480, 500);
    EXPECT_EQ(callout->geometry(), CallOut::placement(row->geometry(), QSize(300, 120), window.rect()));

    // Hidden with its window, it does not come back with it.
    window.hide();
    EXPECT_EQ(closed.count(), 1);
    window.show();
    EXPECT_FALSE(callout->isOpen());
    EXPECT_EQ(closed.count(), 1);

    // A content set again replaces the one before.
    QPointer<QWidget> first = callout->content();
    callout->setContent(new QLabel(QStringLiteral("other")));
    EXPECT_TRUE(first.isNull());
}

TEST_F(CallOutFixture, APressOutsideClosesItAndStillReachesWhatItWasMadeOn)
{
    std::unique_ptr<QPointingDevice> touchscreen(QTest::createTouchDevice());
    enum class Where { Button, Elsewhere, Inside };
    const struct {
        const char *name;
        Where where;
        bool touch;
    } cases[] = {
        {"press on the button", Where::Button, false},
        {"touch on the button", Where::Button, true},
        {"press on the window", Where::Elsewhere, false},
        {"press inside", Where::Inside, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QSignalSpy closed(callout.data(), &CallOut::closed);
        open();
        ASSERT_TRUE(callout->isOpen());
        const QPoint at = c.where == Where::Button      ? button->geometry().center()
                          : c.where == Where::Elsewhere ? QPoint(20, 700)
                                                        : inCallOut();
        if (c.touch) {
            QTest::touchEvent(window.windowHandle(), touchscreen.get()).press(0, at, window.windowHandle());
            QTest::touchEvent(window.windowHandle(), touchscreen.get()).release(0, at, window.windowHandle());
        } else {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        }
        EXPECT_EQ(callout->isOpen(), c.where == Where::Inside);
        EXPECT_EQ(closed.count(), c.where == Where::Inside ? 0 : 1);
        // One press: the call-out goes and the button is pressed.
        EXPECT_EQ(clicked.count(), c.where == Where::Button ? 1 : 0);
        callout->close();
    }
}

TEST_F(CallOutFixture, GoesWithItsOwnerWhileOpenInTheWindow)
{
    open();
    ASSERT_EQ(callout->parentWidget(), &window);
    delete row;
    EXPECT_TRUE(callout.isNull());
    // A press afterwards meets no filter of a call-out that is gone.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(clicked.count(), 1);
}

// The back key with a call-out open over a screen: it closes the call-out and reaches no view,
// whether it comes to the window, as from the window system, or to the widget with the focus.
TEST(CallOutBackKey, ClosesTheCallOutAndReachesNoScreen)
{
    using namespace uitest;
    for (const bool toWindow : {true, false}) {
        SCOPED_TRACE(toWindow ? "to the window" : "to the focus widget");
        ViewLog::clear();
        auto app = std::make_unique<TabbedViewNavigatorApplication>(
            nullptr, platform::ui::FrameOptions{.transitions = false});
        app->addNavigator(new ViewNavigator(platform::ui::ViewClass::of<HomeView>()));
        app->start();
        ViewNavigator *nav = app->navigatorAt(0);
        nav->pushView(platform::ui::ViewClass::of<StoryView>(), 1);
        settle();
        ASSERT_TRUE(
            testsupport::waitFor([&] { return app->windowHandle() && app->windowHandle()->isExposed(); }));
        View *story = nav->activeView();
        ASSERT_NE(story, nullptr);
        auto *anchor = new QWidget(story);
        anchor->setGeometry(0, 40, story->width(), 60);
        anchor->show();
        auto *callout = new CallOut(anchor);
        callout->setContent(new QLabel(QStringLiteral("Open tweet")));
        callout->open(anchor, QSize(200, 80));
        ASSERT_TRUE(callout->isOpen());
        int reachedStory = 0;
        const platform::Subscription watch = platform::listen<BackKeyPressedEvent>(
            *story, [&](const BackKeyPressedEvent &) { ++reachedStory; });

        const auto back = [&] {
            if (toWindow)
                QTest::keyClick(app->windowHandle(), Qt::Key_Escape);
            else
                QTest::keyClick(app.get(), Qt::Key_Escape);
            settle();
        };
        back();
        EXPECT_FALSE(callout->isOpen());
        EXPECT_EQ(nav->length(), 2);
        EXPECT_EQ(reachedStory, 0);
        // With the call-out closed the back key is the screens' again.
        back();
        EXPECT_EQ(nav->length(), 1);
    }
}

} // namespace
