// Properties that hold a record or a collection, over every such property of the app.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace recordtests;
using platform::CollectionPtr;
using platform::RecordPtr;
using platform::collections::ArrayCollection;
using platform::collections::CollectionEvent;
using platform::valueobjects::RecordBase;
using platform::valueobjects::RecordClass;
using platform::valueobjects::RecordError;

namespace {

// The class is held as a function to call, so no record class is needed while the parameter lists
// are being built.
struct VariantCase {
    const RecordClass &(*recordClass)();
    const char16_t *property;
};

// GoogleTest prints a parameter with this, as the entity name, a dot and the property.
std::ostream &operator<<(std::ostream &os, const VariantCase &c)
{
    return os << c.recordClass().entityName.toStdString() << '.'
              << QString::fromUtf16(c.property).toStdString();
}

class VariantTest : public ::testing::TestWithParam<VariantCase> {
protected:
    void SetUp() override
    {
        // recordPtr owns the record and record is a plain view of the same object, valid as long
        // as recordPtr holds it. The cast relies on create() giving a RecordBase.
        recordPtr = GetParam().recordClass().create();
        record = static_cast<RecordBase *>(recordPtr.get());
        name = QString::fromUtf16(GetParam().property);
        index = record->recordClass().indexOf(name);
        // A fatal failure in SetUp keeps the test body from running. Without it an index of -1
        // would turn into a huge number in info().
        ASSERT_GE(index, 0);
    }
    [[nodiscard]] const platform::valueobjects::PropertyInfo &info() const
    {
        return record->recordClass().properties[std::size_t(index)];
    }
    // Asking for the metadata has an effect: from then on the record follows the collection it
    // holds. Where a test calls this is therefore part of what it tests.
    [[nodiscard]] platform::valueobjects::RecordMetadata &meta() const { return Access::metadata(*record); }
    void set(const Value &v) { record->setPropertyValue(index, v); }
    [[nodiscard]] Value held() const { return record->propertyValue(index); }
    // Gives the text of the RecordError that the write raised, or a marker that equals no expected
    // message. Other exceptions pass through and fail the test.
    [[nodiscard]] QString message(const Value &v)
    {
        try {
            set(v);
        } catch (const RecordError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    RecordPtr recordPtr;
    RecordBase *record = nullptr;
    QString name;
    int index = -1;
};

// ---- collections ------------------------------------------------------------------------------

class CollectionVariant : public VariantTest {};

INSTANTIATE_TEST_SUITE_P(Records, CollectionVariant,
                         ::testing::Values(VariantCase{&Item::staticRecordClass, u"category"},
                                           VariantCase{&Channel::staticRecordClass, u"item"}));

TEST_P(CollectionVariant, PlainArrayWrapsIntoANewCollectionEveryTime)
{
    // The log has to listen before the first write, or the step from absent to the first
    // collection would be lost.
    EventLog log(*record);
    const Value array =
        Value::array({Value(QStringLiteral("a")), Value(QStringLiteral("b")), Value(QStringLiteral("c"))});
    set(array);
    // Holding on to the first collection keeps its address taken, so the second cannot be given
    // the same one and the comparison of pointers below means something.
    const CollectionPtr first = held().collection();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toArray(), *array.array());
    set(array);
    const CollectionPtr second = held().collection();
    EXPECT_NE(second, first) << "the same array makes another collection";
    ASSERT_EQ(log.events().size(), 2u);
    EXPECT_TRUE(log.events()[0].oldValue.isAbsent());
    EXPECT_EQ(log.events()[0].newValue, Value(first));
    EXPECT_EQ(log.events()[1].oldValue, Value(first));
    EXPECT_EQ(log.events()[1].newValue, Value(second));

    // A shared list of texts is another form the setter takes; each text becomes a Value of the
    // new collection.
    const auto list =
        std::make_shared<const QStringList>(QStringList{QStringLiteral("x"), QStringLiteral("y")});
    set(Value(list));
    EXPECT_EQ(held().collection()->toArray(),
              (QList<Value>{Value(QStringLiteral("x")), Value(QStringLiteral("y"))}));
}

TEST_P(CollectionVariant, SameCollectionOrStillAbsentIsNoChange)
{
    EventLog log(*record);
    set(Value());
    EXPECT_TRUE(log.events().empty());
    const auto c = std::make_shared<ArrayCollection>();
    set(Value(c));
    set(Value(c));
    EXPECT_EQ(held().collection(), c) << "held without copying";
    set(Value());
    // Four writes give two events: absent over absent and c over c are no change, which leaves
    // absent to c and c to absent.
    ASSERT_EQ(log.events().size(), 2u);
    EXPECT_EQ(log.events()[1].oldValue, Value(c));
    EXPECT_TRUE(log.events()[1].newValue.isAbsent());
}

TEST_P(CollectionVariant, AnyOtherValueRaisesAndChangesNothing)
{
    const auto c = std::make_shared<ArrayCollection>(QList<Value>{Value(QStringLiteral("kept"))});
    set(Value(c));
    // Asking for validity does two jobs here: it fills the cache and starts the following of c.
    // The last check of the test needs both.
    EXPECT_TRUE(Access::propertyIsValid(*record, index));
    EventLog entryLog(*record);
    EventLog metaLog(meta());
    // For the category property this reads "value of category must be a collection".
    const QString expected = QStringLiteral("value of ") + name + QStringLiteral(" must be a collection");
    for (const Value &bad : {Value(QStringLiteral("text")), Value(3.0), Value(true),
                             Value(Item::staticRecordClass().create())}) {
        SCOPED_TRACE(bad.debugText().toStdString());
        EXPECT_EQ(message(bad), expected);
        EXPECT_EQ(held().collection(), c);
    }
    try {
        // The same refusal must hold for a write by name through the metadata, which is another
        // way in than the write by index above.
        meta().setValue(name, Value(QStringLiteral("text")));
        ADD_FAILURE() << "setValue took a text";
    } catch (const RecordError &e) {
        EXPECT_EQ(e.message(), expected);
    }
    EXPECT_TRUE(entryLog.events().empty());
    EXPECT_TRUE(metaLog.events().empty());

    // The subscription survived: a change inside still reaches the validity.
    const auto before = Access::cache(*record, index);
    // If a refused write had dropped the subscription before raising, this change would go
    // unnoticed and the cached list would stay the same object.
    c->addItem(Value(QStringLiteral("more")));
    EXPECT_NE(Access::cache(*record, index), before);
}

TEST_P(CollectionVariant, ChangeInsideTheHeldCollectionRecomputesValidityWithoutAnEntryEvent)
{
    const auto c = std::make_shared<ArrayCollection>();
    set(Value(c));
    c->addItem(Value(QStringLiteral("before any demand")));
    // The change above came before the record had metadata; creating it here must not compute the
    // validity either.
    EXPECT_FALSE(Access::propertyValidityComputed(meta(), index))
        << "nothing computed before it is asked for";

    EXPECT_TRUE(Access::propertyIsValid(*record, index));
    // The copy keeps the old list alive, so a newly computed one cannot turn up at the same
    // address and look unchanged.
    const auto cached = Access::cache(*record, index);
    ASSERT_NE(cached, nullptr);
    EventLog entryLog(*record);
    c->addItem(Value(QStringLiteral("x")));
    // One item in and one out leaves the length at one, as it was. It is the change events that
    // clear the cache, not a difference in length.
    c->removeItemAt(0);
    const auto recomputed = Access::cache(*record, index);
    EXPECT_NE(recomputed, cached) << "the cache was cleared and the validity computed again";
    EXPECT_TRUE(entryLog.events().empty());

    set(Value());
    // An absent value is invalid where an empty or filled collection is valid, so the collection's
    // presence is what counts.
    EXPECT_FALSE(Access::propertyIsValid(*record, index));
    EXPECT_EQ(*meta().getPropertyValidationFailureMessages(name),
              QStringList{name + QStringLiteral(" is required")});
}

TEST_P(CollectionVariant, OnlyTheHeldCollectionIsFollowed)
{
    // The metadata is asked for before the first write, because without it neither collection
    // would be followed and the checks below would fail.
    const auto first = std::make_shared<ArrayCollection>();
    const auto second = std::make_shared<ArrayCollection>();
    (void)meta();
    set(Value(first));
    EXPECT_TRUE(first->hasEventListener(CollectionEvent::Type));
    set(Value(second));
    EXPECT_FALSE(first->hasEventListener(CollectionEvent::Type));
    EXPECT_TRUE(second->hasEventListener(CollectionEvent::Type));
    set(Value(second));
    set(Value(first));
    set(Value(second));
    // The writes went second, second, first, second. A subscription left behind by one of the
    // swaps would still show on the first collection.
    EXPECT_FALSE(first->hasEventListener(CollectionEvent::Type)) << "at most one subscription per collection";

    // A collection that outlives its entry is left with no listener of the entry's.
    recordPtr.reset();
    // The record has just been destroyed with its last owner, so the plain pointer must not be
    // used again.
    record = nullptr;
    EXPECT_FALSE(second->hasEventListener(CollectionEvent::Type));
    // A listener left behind would now run on a destroyed record.
    second->addItem(Value(QStringLiteral("after the entry went")));
}

// What following serves is the metadata's validity: a record that has none yet (every record a
// feed maps) subscribes to nothing, and begins to follow what it holds once it has.
TEST_P(CollectionVariant, TheHeldCollectionIsFollowedFromTheMetadataOn)
{
    const auto first = std::make_shared<ArrayCollection>();
    const auto second = std::make_shared<ArrayCollection>();
    set(Value(first));
    set(Value(second));
    // Nothing so far has asked for the metadata, and calling meta() earlier in this test would
    // defeat it.
    EXPECT_FALSE(first->hasEventListener(CollectionEvent::Type));
    EXPECT_FALSE(second->hasEventListener(CollectionEvent::Type));

    // This creates the metadata, which takes up the collection held at this moment and not the one
    // that was replaced.
    EXPECT_TRUE(Access::propertyIsValid(*record, index));
    EXPECT_FALSE(first->hasEventListener(CollectionEvent::Type));
    EXPECT_TRUE(second->hasEventListener(CollectionEvent::Type));
    const auto cached = Access::cache(*record, index);
    ASSERT_NE(cached, nullptr);
    second->addItem(Value(QStringLiteral("after the metadata")));
    EXPECT_NE(Access::cache(*record, index), cached) << "the change inside cleared the validity";

    set(Value(first));
    // From here on the setter itself moves the subscription from the old collection to the new
    // one.
    EXPECT_FALSE(second->hasEventListener(CollectionEvent::Type));
    EXPECT_TRUE(first->hasEventListener(CollectionEvent::Type));
}

TEST_P(CollectionVariant, ElementsAreNotLookedAt)
{
    set(Value::array({Value(QStringLiteral("not a record")), Value(2.0)}));
    // Neither element is a record, yet both are kept: the setter checks that it gets a collection,
    // not what is in it.
    EXPECT_EQ(held().collection()->length(), 2);
}

// ---- held records -----------------------------------------------------------------------------

class RecordVariant : public VariantTest {};

INSTANTIATE_TEST_SUITE_P(Records, RecordVariant,
                         ::testing::Values(VariantCase{&Item::staticRecordClass, u"enclosure"},
                                           VariantCase{&Item::staticRecordClass, u"media_content"},
                                           VariantCase{&Item::staticRecordClass, u"guid"},
                                           VariantCase{&Channel::staticRecordClass, u"atom_link"},
                                           VariantCase{&Channel::staticRecordClass, u"image"},
                                           VariantCase{&TwitterPlayerItem::staticRecordClass, u"channel"},
                                           VariantCase{&TwitterPlayerItem::staticRecordClass, u"guid"}));

TEST_P(RecordVariant, SetterComparesByIdentity)
{
    EventLog log(*record);
    const RecordPtr a = info().recordClass->create();
    const RecordPtr b = info().recordClass->create(); // equal fields, another record
    set(Value(a));
    set(Value(a));
    set(Value(b));
    // Three writes give two events, as writing a again is no change. Writing b is one although its
    // fields equal those of a, so the setter cannot be comparing contents.
    ASSERT_EQ(log.events().size(), 2u);
    EXPECT_EQ(log.events()[1].oldValue, Value(a));
    EXPECT_EQ(log.events()[1].newValue, Value(b));
    EXPECT_EQ(held().record(), b) << "held without copying";
}

TEST_P(RecordVariant, ChangesInsideTheHeldRecordAreNotFollowed)
{
    const RecordPtr inner = info().recordClass->create();
    set(Value(inner));
    // inner is fresh from create() and has had no field set, yet the property that holds it is
    // valid.
    EXPECT_TRUE(Access::propertyIsValid(*record, index)) << "a held record counts, whatever its own fields";
    const auto cached = Access::cache(*record, index);
    EventLog entryLog(*record);
    EventLog metaLog(meta());
    // Writes a present value to each property of inner, so that a listener on any of them would
    // have fired.
    for (int i = 0; i < int(inner->recordClass().properties.size()); ++i)
        inner->setPropertyValue(i, presentValue(inner->recordClass().properties[std::size_t(i)]));
    EXPECT_TRUE(entryLog.events().empty());
    EXPECT_TRUE(metaLog.events().empty());
    // The same list object means the cache was not cleared, unlike with a held collection.
    EXPECT_EQ(Access::cache(*record, index), cached);
}

TEST_P(RecordVariant, ValidationCountsAValueOfAnotherClassAsAbsent)
{
    const RecordPtr inner = info().recordClass->create();
    // Player has to remain a class that none of the listed properties holds, or this value would
    // count as present.
    const Value other(Player::staticRecordClass().create());
    const auto absentKey = Access::validate(*record, index, Value());
    EXPECT_EQ(Access::validate(*record, index, other), absentKey) << "keyed as absent: the cached list again";
    // The one entry is the failure for an absent value; a record of the right class gets a
    // different list.
    EXPECT_EQ(absentKey->size(), 1);
    EXPECT_NE(Access::validate(*record, index, Value(inner)), absentKey);
}

TEST_P(RecordVariant, ByIndexWriteOfAnotherKindRaisesAndChangesNothing)
{
    const RecordPtr inner = info().recordClass->create();
    set(Value(inner));
    EventLog log(*record);
    const QString expected = QStringLiteral("value of ") + name + QStringLiteral(" must be a record of ") +
                             info().recordClass->entityName;
    EXPECT_EQ(message(Value(QStringLiteral("text"))), expected);
    // A record of another class is refused with the same text as a value that is no record at all.
    EXPECT_EQ(message(Value(Player::staticRecordClass().create())), expected);
    EXPECT_EQ(held().record(), inner);
    EXPECT_TRUE(log.events().empty());
}

} // namespace
