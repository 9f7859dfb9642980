/*
 * Drives a real List widget with synthetic mouse, touch and wheel input and checks its scrolling,
 * selection and reuse of row renderers. The fixture shows a collection of texts in a viewport ten
 * rows high and keeps three logs: events in the order they arrive, reported scroll positions, and
 * static counters in the renderer. A typical test acts on the list or the collection, compares the
 * logs, then calls expectRowsMatch(), which works out from the scroll position which rows should
 * be visible and compares each renderer with its entry. That check reads the fixture's own
 * collection pointer, so a test that gives the list another provider has to update the pointer
 * too.
 */
#include "UiTestSupport.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/ui/ItemRenderer.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QLabel>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::collections::ArrayCollection;

namespace {

constexpr int RowHeight = 30;
constexpr int ViewportHeight = 300; // ten rows

// The list makes its renderers itself, so a test has no instance to ask. The counters are
// therefore static and add up over all instances, and SetUp() puts them back to zero for each
// test.
class TextRenderer : public ItemRenderer {
public:
    static inline int handOvers = 0;
    static inline int taps = 0;
    QString shown;

protected:
    // Runs when the list hands a row's entry to this renderer, so the counter measures how often
    // rows are filled. An entry without text is shown as an empty string, the same fallback
    // expectRowsMatch() uses when it compares.
    void dataChange() override
    {
        ++handOvers;
        shown = data().text().value_or(QString());
    }
    void tapped(const QPoint &) override { ++taps; }
};

// Entries are numbered from zero: texts(3) gives row0, row1 and row2. In a freshly filled
// collection the text therefore tells the entry's index.
QList<Value> texts(int n, const QString &prefix = QStringLiteral("row"))
{
    QList<Value> out;
    for (int i = 0; i < n; ++i)
        out << Value(prefix + QString::number(i));
    return out;
}

class ListFixture : public ::testing::Test {
protected:
    // The listeners are added after the provider is set and the list is shown, so the logs start
    // empty and hold just what the test itself causes. The renderer counter is reset before that,
    // so it does include the first filling of the viewport.
    void SetUp() override
    {
        TextRenderer::handOvers = 0;
        TextRenderer::taps = 0;
        collection = std::make_shared<ArrayCollection>(texts(100));
        list.resize(200, ViewportHeight);
        list.setRowHeight(RowHeight);
        list.setItemRenderer<TextRenderer>();
        list.setDataProvider(collection);
        list.show();
        subs += platform::listen<IndexChangeEvent>(list, [this](const IndexChangeEvent &e) {
            const auto &c = e;
            events << QStringLiteral("change %1>%2").arg(c.oldIndex()).arg(c.newIndex());
        });
        // The scroll position is written at the moment the event arrives. This lets a test tell
        // whether the release is reported before or after the list starts to spring back.
        subs += platform::listen<MouseUpEvent>(list, [this](const MouseUpEvent &) {
            events << QStringLiteral("mouseUp at %1").arg(list.verticalScrollPosition());
        });
        subs += list.scroller().addPropertyListener(
            ListScroller::VerticalScrollPosition, [this](const PropertyChangeEvent &p) {
                // Each report must carry on from the one before: its old value has to equal the
                // last new value seen, so a skipped or repeated step fails here in whichever test
                // causes it. A new value that is not a number is logged as -9999.
                EXPECT_EQ(p.oldValue().number(), std::optional<double>(lastReported));
                lastReported = p.newValue().number().value_or(-9999);
                positions << lastReported;
            });
    }

    // Every row in view has a renderer at its place showing its entry.
    void expectRowsMatch()
    {
        int inView = 0;
        for (int row = 0; row < collection->length(); ++row) {
            // The position is floored, not truncated, which matters for fractions below zero. At
            // 1234.5 row 41 has its top at 1230 - 1234 = -4. At -0.5 row 0 has its top at 1, where
            // truncation would give 0.
            const int top = row * RowHeight - int(std::floor(list.verticalScrollPosition()));
            // A row that merely touches an edge is out of view. At position 0 row 9 covers 270 to
            // 300 and counts, while row 10 starts at 300, the height itself, and does not.
            const bool visible = top + RowHeight > 0 && top < list.height();
            auto *r = static_cast<TextRenderer *>(list.rendererAt(row));
            // A row out of view must have given its renderer up, so a leftover one is an error
            // even if it is hidden.
            if (!visible) {
                EXPECT_EQ(r, nullptr) << "row " << row;
                continue;
            }
            ++inView;
            // A fatal failure leaves just this helper, and the calling test goes on. It has to
            // come before the lines below, which dereference the renderer.
            ASSERT_NE(r, nullptr) << "row " << row;
            EXPECT_EQ(r->shown, collection->getItemAt(row).text().value_or(QString())) << "row " << row;
            EXPECT_EQ(r->itemIndex(), row);
            EXPECT_EQ(r->geometry(), QRect(0, top, list.width(), RowHeight)) << "row " << row;
            EXPECT_TRUE(r->isVisible());
            EXPECT_EQ(r->isSelected(), row == list.selectedIndex());
        }
        // Renderers waiting for reuse are still children of the list, so the children found must
        // add up to the count the list reports. A renderer that was dropped from the count but not
        // destroyed would show up here.
        EXPECT_EQ(int(list.findChildren<TextRenderer *>().size()), list.rendererCount());
        // The number of visible children is compared with the rows counted above. This catches a
        // spare renderer left visible, which the loop over rows cannot see because it belongs to
        // no row.
        int shown = 0;
        for (auto *r : list.findChildren<TextRenderer *>())
            shown += r->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, inView) << "pooled renderers are hidden";
    }

    // Gives a point in list coordinates for the current scroll position: row 3 at position 0 is at
    // y = 3 * 30 + 15 = 105. The row should be in view, as the point otherwise lies outside the
    // viewport.
    [[nodiscard]] QPoint rowCentre(int row) const
    {
        return {100, row * RowHeight + RowHeight / 2 - int(list.verticalScrollPosition())};
    }

    // Must be the collection the list is showing, since expectRowsMatch() takes the expected
    // entries from it.
    CollectionPtr collection;
    List list;
    QStringList events;
    QList<double> positions;
    // Starts at 0 because that is where a new list stands, and the first report is checked against
    // it.
    double lastReported = 0;
    // Declared last and so destroyed first, while the list and the logs that the handlers write to
    // still exist.
    platform::Subscriptions subs;
};

TEST_F(ListFixture, RecyclesABoundedSetOfRenderersWhileScrollingThrough)
{
    expectRowsMatch();
    // Ten rows of 30 fill the 300 pixels exactly, so showing the list fills ten renderers, once
    // each.
    EXPECT_EQ(TextRenderer::handOvers, 10);
    const double max = list.maxVerticalScrollPosition();
    EXPECT_EQ(max, 100.0 * RowHeight - ViewportHeight);
    int frames = 0;
    // A step of 7.5 is a quarter of a row, so most frames bring no new row into view. With a
    // maximum of 2700 the loop runs for frames 0 to 360, which is 361 frames.
    for (; frames * 7.5 <= max; ++frames)
        list.setVerticalScrollPosition(frames * 7.5);
    list.setVerticalScrollPosition(max + 500);
    EXPECT_EQ(list.verticalScrollPosition(), max) << "clamped";
    expectRowsMatch();
    // Between two row boundaries the viewport touches eleven rows: the ten it has room for, with
    // one cut at the top and one at the bottom.
    EXPECT_LE(list.rendererCount(), ViewportHeight / RowHeight + 1);
    // Each row is handed over about once on the way down, not once per frame.
    EXPECT_LE(TextRenderer::handOvers, 100 + 2);
    // Guards the check above: the limit on hand-overs says little unless there were far more
    // frames than rows.
    EXPECT_GT(frames, 300);

    // A jump to a fractional position, far from the rows last shown, so that the renderers in use
    // have to move to other rows at once.
    list.setVerticalScrollPosition(1234.5);
    expectRowsMatch();
    // Growing the viewport to 15 rows needs more renderers than before. The new bound is 450 / 30
    // + 1 = 16.
    list.resize(200, 450);
    expectRowsMatch();
    EXPECT_LE(list.rendererCount(), 450 / RowHeight + 1);
}

TEST_F(ListFixture, TapSelectsAndReportsTheChangeThenTheRelease)
{
    QTest::mouseClick(&list, Qt::LeftButton, {}, rowCentre(3));
    EXPECT_EQ(list.selectedIndex(), 3);
    EXPECT_EQ(list.selectedItem().text(), std::optional<QString>(QStringLiteral("row3")));
    EXPECT_EQ(TextRenderer::taps, 1);
    // Tapping the selected row again reports a release but no change, which is why the expected
    // log has two releases in a row.
    QTest::mouseClick(&list, Qt::LeftButton, {}, rowCentre(3)); // already selected
    QTest::mouseClick(&list, Qt::LeftButton, {}, rowCentre(5));
    EXPECT_EQ(events, (QStringList{QStringLiteral("change -1>3"), QStringLiteral("mouseUp at 0"),
                                   QStringLiteral("mouseUp at 0"), QStringLiteral("change 3>5"),
                                   QStringLiteral("mouseUp at 0")}));
    expectRowsMatch();

    events.clear();
    list.setSelectedIndex(8);
    // Index 500 is past the last of the 100 entries and clears the selection. It is neither
    // ignored nor moved to the last row.
    list.setSelectedIndex(500);
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_TRUE(events.isEmpty()) << "programmatic selection is no change";

    // Below the last row: a release, but nothing to select.
    auto few = std::make_shared<ArrayCollection>(texts(2));
    // Two rows end at y = 60, so the click at y = 250 falls on empty space inside the list.
    list.setDataProvider(few);
    collection = few;
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(100, 250));
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(events, QStringList{QStringLiteral("mouseUp at 0")});
}

TEST_F(ListFixture, PullingPastTheTopGoesBelowZeroAndSpringsBackOnRelease)
{
    struct Case {
        const char *name;
        bool touch;
    };
    // The test owns the device it makes.
    std::unique_ptr<QPointingDevice> touchscreen(QTest::createTouchDevice());
    QPointingDevice *device = touchscreen.get();
    // Both inputs run on the same list. The touch case relies on the mouse case having sprung back
    // fully, so that it starts from position 0 with nothing selected.
    for (const Case &c : {Case{"mouse", false}, Case{"touch", true}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        positions.clear();
        const QPoint start(100, 40);
        if (c.touch) {
            QTest::touchEvent(&list, device).press(0, start);
            for (int y = 60; y <= 140; y += 20)
                QTest::touchEvent(&list, device).move(0, QPoint(100, y));
        } else {
            QTest::mousePress(&list, Qt::LeftButton, {}, start);
            for (int y = 60; y <= 140; y += 20)
                QTest::mouseMove(&list, QPoint(100, y));
        }
        EXPECT_TRUE(list.isDragging());
        EXPECT_EQ(list.verticalScrollPosition(), -100.0) << "the content follows the pointer";
        // The first move goes from y = 40 to y = 60 and scrolls by the whole 20 pixels. The
        // distance needed to recognise a drag is not taken off.
        EXPECT_EQ(positions.first(), -20.0);
        expectRowsMatch();

        if (c.touch)
            QTest::touchEvent(&list, device).release(0, QPoint(100, 140));
        else
            QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(100, 140));
        // The logged position is still the pulled one, so the release is reported before the
        // spring back has moved anything.
        EXPECT_EQ(events, QStringList{QStringLiteral("mouseUp at -100")}) << "a drag selects nothing";
        EXPECT_EQ(list.selectedIndex(), -1);
        EXPECT_TRUE(list.isSpringingBack());
        // The way back is animated, so the check keeps the event loop running until the position
        // reaches 0 or three seconds have passed.
        QTRY_COMPARE_WITH_TIMEOUT(list.verticalScrollPosition(), 0.0, 3000);
        EXPECT_EQ(positions.last(), 0.0);
        // The spring back starts after the first report of -100. From there each reported position
        // must be greater than the one before it, up to the final 0.
        const qsizetype released = positions.indexOf(-100.0);
        for (qsizetype i = released + 1; i < positions.size(); ++i)
            EXPECT_GT(positions[i], positions[i - 1]) << "springs back steadily";
        // The difference counts the -100 entry itself, so more than two means at least two further
        // positions: one on the way and the 0 at the end.
        EXPECT_GT(positions.size() - released, 2) << "animated, not a jump";
        expectRowsMatch();
    }
}

TEST_F(ListFixture, DragScrollsDownAndStopsAtTheBottom)
{
    QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(100, 280));
    QTest::mouseMove(&list, QPoint(100, 200));
    QTest::mouseMove(&list, QPoint(100, 100));
    // The pointer went up from 280 to 100, so the content moved by 180.
    EXPECT_EQ(list.verticalScrollPosition(), 180.0);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(list.isSpringingBack());
    EXPECT_EQ(list.verticalScrollPosition(), 180.0);
    expectRowsMatch();

    // Leaves 10 pixels to scroll and then drags by 260. Unlike the top, the bottom does not give
    // way: the position stops at the maximum.
    list.setVerticalScrollPosition(list.maxVerticalScrollPosition() - 10);
    QTest::mousePress(&list, Qt::LeftButton, {}, QPoint(100, 280));
    QTest::mouseMove(&list, QPoint(100, 20));
    EXPECT_EQ(list.verticalScrollPosition(), list.maxVerticalScrollPosition());
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(100, 20));
}

TEST_F(ListFixture, DragThatStartsOnARowsChildWidgetCarriesOnPastTheViewport)
{
    // Through the window, as a real press: it lands on the renderer under the pointer.
    class LabelledRow : public ItemRenderer {
    public:
        // The label covers the whole row, so a press anywhere on the row lands on the label and
        // not on the renderer or the list.
        LabelledRow() { (new QLabel(QStringLiteral("label"), this))->setGeometry(0, 0, 200, RowHeight); }
    };
    // From here on the renderers are not TextRenderers, and expectRowsMatch() casts to that type,
    // so this test cannot use it.
    list.setItemRenderer<LabelledRow>();
    QWindow *window = list.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 290));
    // Makes sure the press really fell on a label. Otherwise the test would pass without trying a
    // child widget at all.
    ASSERT_NE(qobject_cast<QLabel *>(list.childAt(100, 290)), nullptr);
    // Goes from 270 to -600 in steps of 30, far above the window. The pressed row 9 covers 270 to
    // 300, so it is out of view once the list has scrolled 300, yet the drag has to go on to 290 +
    // 600 = 890.
    for (int y = 270; y >= -600; y -= 30)
        QTest::mouseMove(window, QPoint(100, y));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(100, -600));
    EXPECT_EQ(list.verticalScrollPosition(), 890.0) << "the row first pressed left the view long ago";
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(events, QStringList{QStringLiteral("mouseUp at 890")});

    events.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 15));
    // The tap at y = 15 is at 905 in the content, and 905 / 30 gives row 30.
    EXPECT_EQ(list.selectedIndex(), int((890 + 15) / RowHeight)) << "a tap on a child widget selects its row";
}

// Presses through the window, as the window system delivers them: only one released without the
// pointer having gone the drag distance is a tap, which selects, taps the renderer and reports
// "click" after "mouseUp". A drag (any way, or away and back) reports the release alone.
TEST_F(ListFixture, OnlyAPressReleasedWithinTheDragDistanceIsATap)
{
    // Taken from the application so that the paths scale with its setting. With a distance of 10
    // the wobble ends at (5, 4): 9 in sum, so it is short of the distance even when both axes are
    // added up.
    const int d = QApplication::startDragDistance();
    QWindow *window = list.windowHandle();
    ASSERT_NE(window, nullptr);
    const struct {
        const char *name;
        QList<QPoint> path; // from the press, through the moves, to the release
        bool tap;
        double scrolled;
    } cases[] = {
        {"in place", {QPoint(0, 0), QPoint(0, 0)}, true, 0},
        {"a wobble short of the distance",
         {QPoint(0, 0), QPoint(d / 2, d / 2 - 1), QPoint(d / 2, d / 2 - 1)},
         true,
         0},
        {"a drag up the list",
         {QPoint(0, 0), QPoint(0, -d), QPoint(0, -3 * d), QPoint(0, -3 * d)},
         false,
         3.0 * d},
        {"sideways", {QPoint(0, 0), QPoint(3 * d, 0), QPoint(3 * d, 0)}, false, 0},
        {"away and back", {QPoint(0, 0), QPoint(0, -3 * d), QPoint(0, 0), QPoint(0, 0)}, false, 0},
        {"released away with no move", {QPoint(0, 0), QPoint(3 * d, 0)}, false, 0},
    };
    int clicks = 0;
    subs += platform::listen<ClickEvent>(list, [&](const ClickEvent &) {
        ++clicks;
        events << QStringLiteral("click");
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The drag case leaves the list scrolled, and rowCentre() below depends on the position,
        // so each case starts again at the top.
        list.setVerticalScrollPosition(0);
        // Without this, a tap on row 5 after an earlier tap case would be no change, and the
        // expected change from -1 would be missing.
        list.setSelectedIndex(-1);
        events.clear();
        clicks = 0;
        TextRenderer::taps = 0;
        const QPoint start = rowCentre(5);
        QTest::mousePress(window, Qt::LeftButton, {}, start + c.path.first());
        // Sends the points between the first and the last, which belong to the press and the
        // release. A path of two points sends no move at all, so the release position alone has to
        // show that the pointer went away.
        for (qsizetype i = 1; i + 1 < c.path.size(); ++i)
            QTest::mouseMove(window, start + c.path[i]);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + c.path.last());
        // The drag up the list scrolls by the full 3 * d, including the part before it counted as
        // a drag.
        EXPECT_EQ(list.verticalScrollPosition(), c.scrolled);
        if (c.tap) {
            EXPECT_EQ(list.selectedIndex(), 5);
            EXPECT_EQ(TextRenderer::taps, 1);
            EXPECT_EQ(events, (QStringList{QStringLiteral("change -1>5"), QStringLiteral("mouseUp at 0"),
                                           QStringLiteral("click")}));
        } else {
            EXPECT_EQ(list.selectedIndex(), -1);
            EXPECT_EQ(TextRenderer::taps, 0);
            EXPECT_EQ(clicks, 0);
            EXPECT_EQ(events, QStringList{QStringLiteral("mouseUp at %1").arg(c.scrolled)});
        }
    }
}

TEST_F(ListFixture, WheelScrollsWithinTheContent)
{
    // An angle of 120 is one notch of a common wheel, and a negative one scrolls down. sendEvent()
    // returns after the event was handled, so the position can be read directly afterwards.
    const auto wheel = [this](int angle) {
        QWheelEvent e(QPointF(100, 100), list.mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&list, &e);
    };
    wheel(-120);
    EXPECT_EQ(list.verticalScrollPosition(), 3.0 * RowHeight);
    // Two notches up would be six rows, but the list is just three rows down, so it has to stop at
    // 0 instead of going below as a drag does.
    wheel(240);
    EXPECT_EQ(list.verticalScrollPosition(), 0.0) << "no overscroll from the wheel";
    // A hundred notches ask for 9000 pixels where 2700 can be scrolled.
    for (int i = 0; i < 100; ++i)
        wheel(-120);
    EXPECT_EQ(list.verticalScrollPosition(), list.maxVerticalScrollPosition());
    expectRowsMatch();
}

TEST_F(ListFixture, CollectionChangesUpdateTheRowsAndTheSelection)
{
    list.setSelectedIndex(3);
    struct Step {
        const char *name;
        std::function<void()> change;
        int selected;
    };
    // The steps build on each other, so their order matters. The selection follows the entry row3
    // until that is removed, then row2 from the second selection. Inserting before it moves the
    // index from 3 to 4, and removing before it moves it back.
    const QList<Step> steps{
        {"add before the selection", [this] { collection->addItemAt(Value(QStringLiteral("new")), 0); }, 4},
        {"add after it", [this] { collection->addItemAt(Value(QStringLiteral("later")), 6); }, 4},
        {"replace a row in view", [this] { collection->setItemAt(Value(QStringLiteral("swapped")), 1); }, 4},
        {"remove before it", [this] { collection->removeItemAt(0); }, 3},
        {"remove the selected row", [this] { collection->removeItemAt(3); }, -1},
        {"select again", [this] { list.setSelectedIndex(2); }, 2},
        {"filter keeps the selected entry",
         [this] {
             // At this point the collection starts with swapped, row1, row2. The filter leaves
             // swapped, row2, row12 and so on, so the selected row2 moves from index 2 to index 1.
             collection->setFilterFunction([](const Value &v) {
                 return v.text()->endsWith(u'2') || v.text() == QStringLiteral("swapped");
             });
             collection->refresh();
         },
         1},
        {"filter drops it",
         [this] {
             collection->setFilterFunction([](const Value &v) { return v.text()->endsWith(u'5'); });
             collection->refresh();
         },
         -1},
        {"clear the filter",
         [this] {
             // The entry row2 is back in the collection, but a selection that was dropped is not
             // restored.
             collection->setFilterFunction({});
             collection->refresh();
         },
         -1},
        {"select and reset",
         [this] {
             // Selects a row first, so that replacing the source has a selection to clear.
             list.setSelectedIndex(1);
             collection->setSource(texts(4, QStringLiteral("fresh")));
         },
         -1},
        {"remove all", [this] { collection->removeAll(); }, -1},
        {"add to empty", [this] { collection->addItem(Value(QStringLiteral("only"))); }, -1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(list.selectedIndex(), s.selected);
        // The collection's length counts what the filter lets through, and the list must agree
        // with it after each step.
        EXPECT_EQ(list.length(), collection->length());
        expectRowsMatch();
    }
    EXPECT_TRUE(events.isEmpty()) << "collection changes are not user selections";
}

TEST_F(ListFixture, HandOversRunTheHandlerForChangedRowsOnly)
{
    // Drops the ten hand-overs of the first showing from the count.
    TextRenderer::handOvers = 0;
    collection->setItemAt(Value(QStringLiteral("x")), 2);
    EXPECT_EQ(TextRenderer::handOvers, 1);
    collection->setItemAt(Value(QStringLiteral("y")), 50); // out of view
    EXPECT_EQ(TextRenderer::handOvers, 1);
    collection->refresh();
    // One from the replaced row plus ten for the rows in view.
    EXPECT_EQ(TextRenderer::handOvers, 11) << "a refresh hands every row in view over again";

    // Scrolled near the end, shrinking the collection pulls the position back in range.
    list.setVerticalScrollPosition(list.maxVerticalScrollPosition());
    collection->setSource(texts(12));
    // Twelve rows are 360 high, which leaves 60 to scroll, so the position falls from 2700 to 60.
    EXPECT_EQ(list.verticalScrollPosition(), 12.0 * RowHeight - ViewportHeight);
    expectRowsMatch();

    // A new data provider starts at the top.
    list.setVerticalScrollPosition(40);
    // The position is 40 before this, so the 0 expected below comes from the change of provider.
    list.setDataProvider(std::make_shared<ArrayCollection>(texts(5, QStringLiteral("other"))));
    collection = list.dataProvider();
    EXPECT_EQ(list.verticalScrollPosition(), 0.0);
    expectRowsMatch();
    // Without a provider the list is empty, while collection still holds the five entries.
    // expectRowsMatch() would therefore not fit here, and the renderers are counted directly.
    list.setDataProvider(nullptr);
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(int(list.findChildren<TextRenderer *>().size()) - list.rendererCount(), 0);
}

// Uses a list of its own, because the fixture sets a row height and that would take the place of
// the renderer's.
TEST(ListRowHeight, ComesFromTheRendererWhenNotSet)
{
    class Tall : public ItemRenderer {
    public:
        [[nodiscard]] QSize sizeHint() const override { return {100, 64}; }
    };
    List list;
    list.resize(100, 200);
    list.setItemRenderer<Tall>();
    list.setDataProvider(std::make_shared<ArrayCollection>(texts(10)));
    list.show();
    EXPECT_EQ(list.rowHeight(), 64);
    // Row 3 starts at 3 * 64 = 192 and shows 8 of its 64 pixels in a list 200 high. Row 4 would
    // start at 256 and gets no renderer.
    EXPECT_EQ(list.rendererAt(3)->geometry(), QRect(0, 192, 100, 64));
    EXPECT_EQ(list.rendererAt(4), nullptr);
}

} // namespace
