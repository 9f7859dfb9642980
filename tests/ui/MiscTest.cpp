/*
 * Tests deferred calls, the alert box and the busy indicator on real Qt objects. Some results
 * arrive only after the event loop has run, so each test acts first, then lets the loop work
 * through a polling QTRY macro or settle(), and looks at the outcome afterwards. Checks placed
 * before that point prove that something was put off or did not block.
 */
#include "UiTestSupport.h"

#include "platform/ui/Alert.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/CallLater.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

TEST(CallLater, RunsOnTheNextFrameInOrderAndNotAfterItsContextIsGone)
{
    QStringList calls;
    QObject context;
    auto *doomed = new QObject;
    callLater(&context, [&] { calls << QStringLiteral("first"); });
    callLater(doomed, [&] { calls << QStringLiteral("doomed"); });
    callLater(&context, [&] {
        calls << QStringLiteral("second");
        callLater(&context, [&] { calls << QStringLiteral("nested"); });
    });
    // With a null context the call is expected to be dropped, which the count of 3 below confirms.
    callLater(nullptr, [&] { calls << QStringLiteral("no context"); });
    delete doomed;
    EXPECT_TRUE(calls.isEmpty()) << "deferred";
    QCoreApplication::processEvents();
    // The nested call is queued from inside a running one, so a single pass of the loop may not
    // reach it; this polls until it has.
    QTRY_COMPARE(calls.size(), 3);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("nested")}));
}

// Searches the windows of the whole application, so an alert left visible by another test would be
// found too.
QMessageBox *findAlert()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("alert") && w->isVisible())
            return qobject_cast<QMessageBox *>(w);
    }
    return nullptr;
}

TEST(Alert, ShowsWithoutBlockingAndClosesOnOk)
{
    QWidget window;
    window.show();
    // The guarded pointer turns null when the box is deleted, which the last check relies on.
    QPointer<QMessageBox> shown =
        Alert::show(QStringLiteral("Unable <b>to</b> connect."), QStringLiteral("No connection"), &window);
    QMessageBox *box = findAlert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, shown.data());
    EXPECT_EQ(box->text(), QStringLiteral("Unable <b>to</b> connect."));
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "outside text is shown as it is";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("No connection"));
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    uitest::settle();
    EXPECT_TRUE(shown.isNull()) << "closed and deleted";
}

TEST(BusyIndicator, AnimatesOnlyWhileShownAndCollapsesWhenHidden)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *busy = new BusyIndicator;
    auto *label = new QLabel(QStringLiteral("Refreshing.."));
    layout->addWidget(busy);
    layout->addWidget(label);
    row.show();
    EXPECT_TRUE(busy->isAnimating());
    const int step = busy->step();
    QTRY_VERIFY(busy->step() != step);

    busy->hide();
    // Redoes the layout at once instead of waiting for the posted layout request, so the label's
    // position can be read on the next lines.
    layout->activate();
    EXPECT_FALSE(busy->isAnimating());
    EXPECT_EQ(label->x(), layout->contentsMargins().left()) << "takes no room";

    busy->setIncludeInLayout(true);
    layout->invalidate();
    layout->activate();
    EXPECT_GT(label->x(), busy->sizeHint().width()) << "keeps its room";
}

} // namespace
