#include "platform/ui/CallOut.h"

#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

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

TEST(CallOut, OpensAnchoredToItsRowAndClosesOnAPressOutside)
{
    QWidget window;
    window.resize(480, 800);
    auto *row = new QWidget(&window);
    row->setGeometry(0, 100, 480, 128);
    window.show();
    ASSERT_TRUE(
        testsupport::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    auto *owned = new CallOut(row);
    CallOut &callout = *owned;
    callout.setContent(new QLabel(QStringLiteral("Open tweet")));
    QSignalSpy closed(&callout, &CallOut::closed);
    callout.open(row, QSize(300, 120));
    ASSERT_TRUE(callout.isOpen());
    EXPECT_EQ(callout.anchor(), row);
    EXPECT_EQ(callout.geometry(),
              CallOut::placement(QRect(row->mapToGlobal(QPoint(0, 0)), row->size()), QSize(300, 120),
                                 QRect(window.mapToGlobal(QPoint(0, 0)), window.size())));
    // Not modal: the window stays usable; a press outside goes to the window and closes it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 700));
    ASSERT_TRUE(testsupport::waitFor([&] { return !callout.isOpen(); }));
    EXPECT_EQ(closed.count(), 1);

    // A content set again replaces the one before; the owner going takes the call-out with it.
    QPointer<QWidget> first = callout.content();
    callout.setContent(new QLabel(QStringLiteral("other")));
    EXPECT_TRUE(first.isNull());
    QPointer<CallOut> alive(owned);
    delete row;
    EXPECT_TRUE(alive.isNull());
}

} // namespace
