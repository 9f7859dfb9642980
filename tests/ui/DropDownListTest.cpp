/*
 * Checks that a DropDownList sends an IndexChangeEvent for choices made by key or in the popup,
 * and stays silent when code sets the selection or the entries. Each event is written down as
 * "old>new" in one list that grows through the whole test, so every check counts on the picks made
 * before it.
 */
#include "platform/ui/DropDownList.h"
#include "platform/collections/ArrayCollection.h"
#include "platform/ui/UiEvents.h"

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::collections::ArrayCollection;

namespace {

CollectionPtr names(const QStringList &texts)
{
    QList<Value> v;
    for (const QString &t : texts)
        v << Value(t);
    return std::make_shared<ArrayCollection>(v);
}

TEST(DropDownList, ReportsUserPicksOnly)
{
    platform::Subscriptions subs;
    DropDownList list;
    QStringList changes;
    subs += platform::listen<IndexChangeEvent>(list, [&](const IndexChangeEvent &e) {
        const auto &c = e;
        changes << QStringLiteral("%1>%2").arg(c.oldIndex()).arg(c.newIndex());
    });
    list.setDataProvider(names({QStringLiteral("All"), QStringLiteral("Gazette"), QStringLiteral("Echo")}));
    list.show();
    list.setSelectedIndex(0);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(1), QStringLiteral("Gazette"));
    EXPECT_TRUE(changes.isEmpty());

    // By key, the way a user steps through the entries.
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.selectedIndex(), 1);
    EXPECT_EQ(changes, QStringList{QStringLiteral("0>1")});

    // From the popup.
    list.showPopup();
    QAbstractItemView *view = list.view();
    ASSERT_TRUE(view->isVisible());
    // visualRect() is in viewport coordinates, which is why the click goes to view->viewport() and
    // not to the view.
    const QRect second = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_EQ(list.selectedItem(), Value(QStringLiteral("Echo")));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("0>1"), QStringLiteral("1>2")}));

    // Picking the entry already shown is no change.
    list.showPopup();
    // The entries have not changed since the rectangle was taken, so it still covers the third
    // one, which is now the current one.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(changes.size(), 2);

    // Programmatic selection and new entries report nothing, and the next pick compares with them.
    list.setSelectedIndex(0);
    list.setDataProvider(names({QStringLiteral("All"), QStringLiteral("Herald")}));
    list.setSelectedIndex(0);
    // With two entries, index 7 is out of range and clears the selection instead of being ignored.
    list.setSelectedIndex(7);
    EXPECT_EQ(list.selectedIndex(), -1);
    list.setSelectedIndex(0);
    EXPECT_EQ(changes.size(), 2);
    QTest::keyClick(&list, Qt::Key_Down);
    // The old index is the 0 set by code just above, not the 2 of the last user pick.
    EXPECT_EQ(changes.last(), QStringLiteral("0>1"));

    // Added to the collection itself, without handing it to the list again: two entries become
    // three.
    list.dataProvider()->addItem(Value(QStringLiteral("Post")));
    EXPECT_EQ(list.count(), 3) << "the entries follow their collection";
}

} // namespace
