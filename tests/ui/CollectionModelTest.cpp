/*
 * Drives one ArrayCollection through inserts, removals, replacements, filters and a new source,
 * and checks after each step that the CollectionModel on top of it shows the same rows. Two more
 * watchers run alongside: Qt's model tester, whose complaints are caught by a message handler and
 * must add up to none, and slots that read the row count while a change is being announced. The
 * steps build on each other, so their order matters.
 */
#include "platform/ui/CollectionModel.h"
#include "platform/collections/ArrayCollection.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::ui;
using platform::collections::ArrayCollection;

namespace {

// Counts the model tester's complaints, which it reports as warnings in Warning mode.
class WarningCounter {
public:
    // The handler it replaces is kept in a static, so only one counter may exist at a time: a
    // second would save the first one's handler as the one to restore.
    WarningCounter() { s_previous = qInstallMessageHandler(&WarningCounter::handle); }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    WarningCounter(const WarningCounter &) = delete;
    WarningCounter &operator=(const WarningCounter &) = delete;
    // Static because a Qt message handler is a plain function with no object to write to. The list
    // outlives the counter, so a test clears it before it starts.
    static inline QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Warnings and anything graver are kept. Debug and info output is dropped while the
        // counter is installed.
        if (type != QtDebugMsg && type != QtInfoMsg)
            messages << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Reads the display role through the model's own indexes, so a label function shows in the result.
QStringList rowsOf(const CollectionModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.index(i).data().toString();
    return out;
}

QStringList textsOf(const ArrayCollection &c)
{
    QStringList out;
    for (const Value &v : c.toArray())
        out << v.text().value_or(QString());
    return out;
}

QList<Value> values(const QStringList &texts)
{
    QList<Value> out;
    for (const QString &t : texts)
        out << Value(t);
    return out;
}

TEST(CollectionModel, FollowsEveryChangeOfItsCollectionByQtsRules)
{
    WarningCounter::messages.clear();
    // Installed before the tester exists, and destroyed after it, so nothing the tester reports is
    // missed.
    WarningCounter counter;
    auto collection = std::make_shared<ArrayCollection>(
        values({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    CollectionModel model;
    // Attached while the model is still empty, so taking on the collection is checked as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setCollection(collection);

    // Row counts seen while a change is announced must be the ones before it.
    int countAtAnnouncement = -1;
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
                     [&] { countAtAnnouncement = model.rowCount(); });
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&] { countAtAnnouncement = model.rowCount(); });

    struct Step {
        const char *name;
        std::function<void()> change;
        // Rows the model must still report while it announces the change.
        int countBefore; // -1: not an insert or remove
    };
    // The rows go from abc to abcd, zabcd, zambcd, zmbcd and rmbcd. The filter then leaves rbcd,
    // and adding "e" at 1 gives rebcd. Replacing the first entry with a hidden "m" has to arrive
    // as a removal, announced at 5 rows.
    const QList<Step> steps{
        {"append", [&] { collection->addItem(Value(QStringLiteral("d"))); }, 3},
        {"insert first", [&] { collection->addItemAt(Value(QStringLiteral("z")), 0); }, 4},
        {"insert in the middle", [&] { collection->addItemAt(Value(QStringLiteral("m")), 2); }, 5},
        {"remove", [&] { collection->removeItemAt(1); }, 6},
        {"replace", [&] { collection->setItemAt(Value(QStringLiteral("r")), 0); }, -1},
        {"filter",
         [&] {
             collection->setFilterFunction([](const Value &v) { return v.text() != QStringLiteral("m"); });
             collection->refresh();
         },
         -1},
        {"add that the filter hides", [&] { collection->addItem(Value(QStringLiteral("m"))); }, -1},
        {"add that the filter shows", [&] { collection->addItemAt(Value(QStringLiteral("e")), 1); }, 4},
        {"replace with one the filter hides", [&] { collection->setItemAt(Value(QStringLiteral("m")), 0); },
         5},
        {"remove all that pass", [&] { collection->removeAll(); }, -1},
        {"clear the filter",
         [&] {
             collection->setFilterFunction({});
             collection->refresh();
         },
         -1},
        {"new source",
         [&] {
             collection->setSource(values({QStringLiteral("x"), QStringLiteral("y")}));
         },
         -1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared so that a step which announces nothing cannot pass on the count of the step
        // before.
        countAtAnnouncement = -1;
        s.change();
        EXPECT_EQ(rowsOf(model), textsOf(*collection));
        if (s.countBefore >= 0) {
            EXPECT_EQ(countAtAnnouncement, s.countBefore);
        }
    }
    EXPECT_EQ(model.index(1).data(CollectionModel::ValueRole).value<Value>(), Value(QStringLiteral("y")));
    // Only x and y are left, so row 5 has no valid index and its data is an empty QVariant.
    EXPECT_FALSE(model.index(5).data().isValid());
    EXPECT_EQ(model.rowCount(model.index(0)), 0) << "a flat list";

    model.setLabelFunction([](const Value &v) { return v.text()->toUpper(); });
    EXPECT_EQ(rowsOf(model), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    // The test still holds the collection, so the change below really happens and would show if
    // the model were still listening.
    model.setCollection(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    collection->addItem(Value(QStringLiteral("after"))); // no longer watched
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(WarningCounter::messages.isEmpty()) << WarningCounter::messages.join(u'\n').toStdString();
}

} // namespace
