// The record pattern, run over every record of the app.
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

using namespace recordtests;
using platform::TextListPtr;
using platform::valueobjects::RecordError;

namespace {

// A typed fixture: GoogleTest builds a new one for each test and record class, so a test starts
// with a fresh record whose properties are all absent. Members initialise in declaration order,
// and that order matters: meta is read from record, and expected is looked up through cls.
template <typename R> class RecordPattern : public ::testing::Test {
protected:
    std::shared_ptr<R> record = std::make_shared<R>();
    std::shared_ptr<typename decltype(std::declval<R &>()._model())::element_type> meta = record->_model();
    const platform::valueobjects::RecordClass &cls = R::staticRecordClass();
    // at() throws std::out_of_range when the entity name has no entry, so a class added to
    // AllRecords also needs one in expectedRecords().
    const ExpectedRecord &expected = expectedRecords().at(cls.entityName);

    [[nodiscard]] int count() const { return int(cls.properties.size()); }
    [[nodiscard]] const QString &name(int i) const { return cls.properties[std::size_t(i)].name; }
    // For a text property repeated calls give equal values; for a record or a collection each call
    // makes a new object. Tests that need the same value twice keep the result in a variable.
    [[nodiscard]] Value present(int i) const { return presentValue(cls.properties[std::size_t(i)]); }
    void fillAll()
    {
        for (int i = 0; i < count(); ++i)
            record->setPropertyValue(i, present(i));
    }
    // The full message list of a record with nothing set, in schema order. For Guid it is
    // "isPermaLink is required", then "guid is required".
    [[nodiscard]] QStringList requiredMessages() const
    {
        QStringList out;
        for (int i = 0; i < count(); ++i)
            out << name(i) + QStringLiteral(" is required");
        return out;
    }
};

using AllRecords = ::testing::Types<ClubConfig1, Item, Enclosure, Media_content, Guid, TwitterPlayerItem,
                                    Channel, Image, Atom_link, Player, Video>;
TYPED_TEST_SUITE(RecordPattern, AllRecords);

// Only RecordError is turned into text; another exception escapes and fails the test. When nothing
// is raised the marker text comes back, so a missing error shows up as a text mismatch in the
// caller's comparison.
QString messageOf(const std::function<void()> &act)
{
    try {
        act();
    } catch (const RecordError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

TYPED_TEST(RecordPattern, NewRecordHasItsSchemaEveryPropertyAbsentAndItsWatchersInOrder)
{
    const auto &cls = this->cls;
    // The two size checks are fatal because the loop indexes the expected properties and the
    // watchers by schema position; going on after a mismatch could read past an end.
    ASSERT_EQ(this->count(), int(this->expected.properties.size()));
    const auto watchers = Access::watchers(*this->record);
    ASSERT_EQ(int(watchers.size()), this->count());
    for (int i = 0; i < this->count(); ++i) {
        const ExpectedProperty &e = this->expected.properties[std::size_t(i)];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(this->name(i), e.name);
        EXPECT_EQ(cls.properties[std::size_t(i)].kind, e.kind);
        EXPECT_EQ(*watchers[std::size_t(i)].property, e.name);
        EXPECT_TRUE(this->record->propertyValue(i).isAbsent());
        EXPECT_EQ(this->meta->getPropertyType(e.name), e.typeName);
        EXPECT_EQ(cls.indexOf(e.name), i);
    }
    // Addresses are compared: the record must hand out the class object itself, not an equal copy.
    EXPECT_EQ(&this->record->recordClass(), &cls);
    EXPECT_NE(cls.create, nullptr);
    EXPECT_NE(cls.create(), nullptr);
}

TYPED_TEST(RecordPattern, MetadataListsAreClassWideAndDistinct)
{
    auto &m = *this->meta;
    const QString entity = this->cls.entityName;
    EXPECT_EQ(m.getEntityName(), entity);
    const QStringList all = this->expected.names();
    QStringList collections;
    for (const auto &p : this->expected.properties)
        if (p.kind == PropertyKind::Collection)
            collections << p.name;

    // The five lists have the same content here, so only a pointer comparison can tell them apart.
    // The nested loop compares each list with those before it, ten pairs in all.
    const std::vector<TextListPtr> full = {m.getProperties(), m.getRequiredProperties(),
                                           m.getDataProperties(), m.getNonDerivedProperties(),
                                           m.getUnguardedProperties()};
    for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(*full[i], all);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(full[i], full[j]) << "each list is an object of its own";
    }
    const TextListPtr empty = Access::emptyArray(m);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(m.getSourceProperties(), empty) << "the shared empty list itself";
    // These three are empty too, but must be objects other than the shared empty list, unlike
    // getSourceProperties() above.
    for (const TextListPtr &l :
         {m.getAssociationProperties(), m.getGuardedProperties(), m.getDependedOnServices()}) {
        EXPECT_TRUE(l->isEmpty());
        EXPECT_NE(l, empty);
    }
    EXPECT_EQ(*m.getCollectionProperties(), collections);

    // A second record of the class shares every list and the dependants.
    auto other = std::make_shared<TypeParam>()->_model();
    EXPECT_EQ(other->getProperties(), m.getProperties());
    EXPECT_EQ(other->getCollectionProperties(), m.getCollectionProperties());
    for (const QString &n : all) {
        const TextListPtr dependants = m.getDependants(n);
        EXPECT_TRUE(dependants->isEmpty());
        EXPECT_EQ(dependants, m.getDependants(n));
        EXPECT_EQ(dependants, other->getDependants(n));
        EXPECT_EQ(m.getDependantInvalidConstraints(n), empty);
        EXPECT_TRUE(m.isAvailable(n));
        EXPECT_FALSE(m.getMappedByProperty(n).has_value());
        EXPECT_EQ(m.getPropertyLength(n), 0);
        EXPECT_EQ(m.getStyle(n), nullptr);
    }
    for (const auto &p : this->expected.properties) {
        if (p.kind == PropertyKind::Collection) {
            EXPECT_EQ(m.getCollectionBase(p.name), p.collectionBase);
        }
    }
    // Both maps are alive while they are compared, so differing pointers show that each call made
    // its own.
    EXPECT_NE(m.getIdentityMap(), m.getIdentityMap());
    EXPECT_TRUE(m.getIdentityMap()->isEmpty());

    QStringList walked;
    auto it = this->meta->getAvailableProperties();
    while (it.hasNext())
        walked << *it.next();
    EXPECT_EQ(walked, all);
    EXPECT_FALSE(it.next().has_value());
}

TYPED_TEST(RecordPattern, ByNameOperationsRaiseTheirTexts)
{
    auto &m = *this->meta;
    const QString entity = this->cls.entityName;
    const QString bad = QStringLiteral("noSuchProperty");
    struct Case {
        const char *operation;
        std::function<void()> act;
        QString suffix;
    };
    // Each expected text is the bad name, the suffix and the entity name joined: getPropertyType
    // on a Guid record gives "noSuchProperty is not a property of Guid". The lambdas capture by
    // reference, so they may run only while this test's locals live.
    const std::vector<Case> cases = {
        {"getDependants", [&] { (void)m.getDependants(bad); },
         QStringLiteral(" is not a data property of entity ")},
        {"getDependantInvalidConstraints", [&] { (void)m.getDependantInvalidConstraints(bad); },
         QStringLiteral(" is not a data property of entity ")},
        {"getCollectionBase", [&] { (void)m.getCollectionBase(bad); },
         QStringLiteral(" is not a collection property of entity ")},
        {"getPropertyType", [&] { (void)m.getPropertyType(bad); }, QStringLiteral(" is not a property of ")},
        {"getValue", [&] { (void)m.getValue(bad); }, QStringLiteral(" does not exist for entity ")},
        {"isAvailable", [&] { (void)m.isAvailable(bad); }, QStringLiteral(" does not exist for entity ")},
        {"setValue", [&] { m.setValue(bad, Value(QStringLiteral("x"))); },
         QStringLiteral(" is not a modifiable property of entity ")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageOf(c.act), bad + c.suffix + entity) << c.operation;

    // Every property that is not a collection is refused by getCollectionBase too.
    for (const auto &p : this->expected.properties) {
        if (p.kind != PropertyKind::Collection) {
            EXPECT_EQ(messageOf([&] { (void)m.getCollectionBase(p.name); }),
                      p.name + QStringLiteral(" is not a collection property of entity ") + entity);
        }
    }

    // Lookups that never raise.
    EXPECT_EQ(m.getPropertyValidationFailureMessages(bad), Access::emptyArray(m));
    EXPECT_EQ(m.getStyle(bad), nullptr);
    EXPECT_FALSE(m.getMappedByProperty(bad).has_value());
}

// Four writes per property (present, the same, absent, absent) must give two events. A new record
// for each property keeps earlier rounds out of the counts.
TYPED_TEST(RecordPattern, SetterDispatchesOneEventPerRealChangeAfterStoring)
{
    for (int i = 0; i < this->count(); ++i) {
        SCOPED_TRACE(this->name(i).toStdString());
        auto record = std::make_shared<TypeParam>();
        std::vector<std::pair<Value, Value>> seen; // (event's new value, stored value at that moment)
        std::vector<Value> olds;
        platform::Subscription sub =
            record->addPropertyListener(this->name(i), [&, i](const platform::PropertyChangeEvent &pe) {
                EXPECT_EQ(pe.source(), record.get());
                EXPECT_EQ(pe.kind(), platform::PropertyChangeEvent::Kind::Update);
                // Reading the property inside the callback is what proves the order: a dispatch
                // before the store would pair the new value with the old stored one.
                seen.emplace_back(pe.newValue(), record->propertyValue(i));
                olds.push_back(pe.oldValue());
            });
        const Value v = this->present(i);
        record->setPropertyValue(i, v);
        record->setPropertyValue(i, v); // same value: nothing
        record->setPropertyValue(i, Value());
        record->setPropertyValue(i, Value()); // still absent: nothing
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].first, v);
        EXPECT_EQ(seen[0].second, v) << "the listener sees the stored value";
        EXPECT_TRUE(olds[0].isAbsent());
        EXPECT_EQ(olds[1], v);
        EXPECT_TRUE(seen[1].first.isAbsent());
        EXPECT_TRUE(seen[1].second.isAbsent());

        if (this->cls.properties[std::size_t(i)].kind == PropertyKind::Text) {
            // Absent and the empty text differ: both ways are a change.
            record->setPropertyValue(i, Value(QString()));
            ASSERT_EQ(seen.size(), 3u);
            EXPECT_EQ(seen[2].first, Value(QString()));
            record->setPropertyValue(i, Value());
            EXPECT_EQ(seen.size(), 4u);
        }
    }
}

// A write by name on the metadata must reach the record's own storage and raise its event on the
// record. The log is made inside the loop, so it holds just the event of the current property.
TYPED_TEST(RecordPattern, GetValueAndSetValueGoThroughTheProperty)
{
    for (int i = 0; i < this->count(); ++i) {
        const Value v = this->present(i);
        EventLog log(*this->record);
        this->meta->setValue(this->name(i), v);
        EXPECT_EQ(this->meta->getValue(this->name(i)), v);
        EXPECT_EQ(this->record->propertyValue(i), v);
        EXPECT_EQ(log.names(), QStringList{this->name(i)});
    }
}

// The passed value picks the cache entry, while the check itself reads what the record stores. The
// two halves cross them over: stored absent with a present argument yields one error, stored
// present with an absent argument yields none.
TYPED_TEST(RecordPattern, ValidationCacheIsKeyedByValueButTestsTheStoredValue)
{
    for (int i = 0; i < this->count(); ++i) {
        SCOPED_TRACE(this->name(i).toStdString());
        auto record = std::make_shared<TypeParam>();
        const Value v = this->present(i);
        const auto required = this->name(i) + QStringLiteral(" is required");

        // Stored absent, given a value: the stored value decides.
        const auto first = Access::validate(*record, i, v);
        ASSERT_EQ(first->size(), 1);
        EXPECT_TRUE(first->at(0).isError);
        EXPECT_EQ(first->at(0).errorMessage, required);
        EXPECT_TRUE(first->at(0).subField.isEmpty());
        EXPECT_TRUE(first->at(0).errorCode.isEmpty());
        EXPECT_TRUE(Access::propertyValidityComputed(*record->_model(), i))
            << "the callback marks it computed";
        EXPECT_EQ(Access::validate(*record, i, v), first) << "same key, same list object";
        EXPECT_EQ(Access::cache(*record, i), first);

        // Stored present: the change clears the cache; given nothing, the answer is still empty.
        record->setPropertyValue(i, v);
        const auto afterStore = Access::validate(*record, i, Value());
        // The old list is still held by first, so a new one cannot reuse its address and the
        // pointer comparison means something.
        EXPECT_NE(afterStore, first);
        EXPECT_TRUE(afterStore->isEmpty());
    }
}

// Takes one record from nothing computed, through invalid, to valid and back. The isValid() call
// is the demand that starts the computing; after it, a real change recomputes and announces at
// once.
TYPED_TEST(RecordPattern, FirstIsValidComputesLazilyAndAnnouncesInOrder)
{
    auto &m = *this->meta;
    EventLog log(m);
    for (int i = 0; i < this->count(); ++i)
        this->record->setPropertyValue(i, Value()); // absent stays absent: nothing at all
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(Access::recordValidityComputed(*this->record));

    // For Guid this call logs isPermaLinkValidationFailureMessages, guidValidationFailureMessages
    // and validationFailureMessages. No isValid event follows although the answer is false: a
    // first false is not announced as a change.
    EXPECT_FALSE(m.isValid());
    QStringList expectedEvents;
    for (int i = 0; i < this->count(); ++i)
        expectedEvents << this->name(i) + QStringLiteral("ValidationFailureMessages");
    expectedEvents << QStringLiteral("validationFailureMessages");
    EXPECT_EQ(log.names(), expectedEvents) << "one per property, then the record's; no isValid";
    for (int i = 0; i < this->count(); ++i)
        EXPECT_TRUE(log.events()[std::size_t(i)].oldValue.isAbsent());
    EXPECT_EQ(*m.validationFailureMessages(), this->requiredMessages());
    EXPECT_TRUE(m.invalidConstraints()->isEmpty());

    // Asking again computes nothing.
    log.clear();
    EXPECT_FALSE(m.isValid());
    (void)m.validationFailureMessages();
    EXPECT_TRUE(log.events().empty());

    // Filling the properties one by one: only the last change makes the record valid.
    for (int i = 0; i < this->count(); ++i) {
        log.clear();
        this->record->setPropertyValue(i, this->present(i));
        // A change is announced from the property up to the record: its validity, its messages,
        // then the record's messages, which lose one entry. For Guid, setting isPermaLink logs
        // three events and setting guid logs four.
        QStringList expectedNow = {this->name(i) + QStringLiteral("IsValid"),
                                   this->name(i) + QStringLiteral("ValidationFailureMessages"),
                                   QStringLiteral("validationFailureMessages")};
        // While another property is still absent the record stays invalid, so its own isValid
        // flips only at the last index.
        if (i == this->count() - 1)
            expectedNow << QStringLiteral("isValid");
        EXPECT_EQ(log.names(), expectedNow) << "after setting " << this->name(i).toStdString();
    }
    EXPECT_EQ(log.events().back().oldValue, Value(false));
    EXPECT_EQ(log.events().back().newValue, Value(true));
    EXPECT_TRUE(m.isValid());
    EXPECT_TRUE(m.validationFailureMessages()->isEmpty());
    EXPECT_FALSE(log.names().contains(QStringLiteral("invalidConstraints")));

    // Making one absent again takes the record back to invalid, announced.
    log.clear();
    this->record->setPropertyValue(0, Value());
    EXPECT_EQ(log.names().last(), QStringLiteral("isValid"));
    EXPECT_EQ(*m.validationFailureMessages(), QStringList{this->name(0) + QStringLiteral(" is required")});
}

TYPED_TEST(RecordPattern, PropertyValidityIsComputedOnFirstDemandOnly)
{
    auto &m = *this->meta;
    const QString p = this->name(0);
    EventLog log(m);
    this->record->setPropertyValue(0, this->present(0));
    this->record->setPropertyValue(0, Value());
    EXPECT_TRUE(log.events().empty()) << "writes before any demand compute nothing";
    EXPECT_FALSE(Access::propertyValidityComputed(m, 0));

    const TextListPtr messages = m.getPropertyValidationFailureMessages(p);
    EXPECT_EQ(*messages, QStringList{p + QStringLiteral(" is required")});
    ASSERT_EQ(log.names(), QStringList{p + QStringLiteral("ValidationFailureMessages")})
        << "no IsValid: false stays false";
    EXPECT_TRUE(log.events()[0].oldValue.isAbsent());
    EXPECT_EQ(m.getPropertyValidationFailureMessages(p), messages) << "answered again without computing";

    // The same messages again keep the stored list object and announce nothing.
    log.clear();
    // Forces a recomputation without a change of value. It arrives at the same text, so the
    // earlier list object stays in place and the pointer comparison below still holds.
    Access::invalidate(*this->record, 0);
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(m.getPropertyValidationFailureMessages(p), messages);

    this->record->setPropertyValue(0, this->present(0));
    EXPECT_EQ(log.names(),
              (QStringList{p + QStringLiteral("IsValid"), p + QStringLiteral("ValidationFailureMessages")}));
    EXPECT_EQ(log.events()[0].oldValue, Value(false));
    EXPECT_EQ(log.events()[0].newValue, Value(true));
    EXPECT_EQ(m.getPropertyValidationFailureMessages(p), Access::emptyArray(m))
        << "a valid property shares the empty list";

    // From one present value to another: valid before and after, nothing to announce.
    log.clear();
    // For a text this writes the value already stored, so it is no change and the second write
    // below supplies a real one. Channel starts with the record property atom_link, where
    // presentValue() makes a new record, so there this line is itself the change.
    this->record->setPropertyValue(0, this->present(0));
    if (this->cls.properties[0].kind == PropertyKind::Text)
        this->record->setPropertyValue(0, Value(QStringLiteral("another text")));
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(m.getPropertyValidationFailureMessages(p), Access::emptyArray(m));
}

TYPED_TEST(RecordPattern, ChangedObjectsHoldTheRecordOncePerCall)
{
    // Each call adds the record once more: the sizes run 1, 2, and 1 again after clearing.
    EXPECT_EQ(this->record->getChangedObjects().size(), 1);
    const QList<Value> second = this->record->getChangedObjects();
    ASSERT_EQ(second.size(), 2);
    for (const Value &v : second)
        EXPECT_EQ(v.record().get(), static_cast<platform::valueobjects::IValueObject *>(this->record.get()));
    this->record->clearChangedObjects();
    EXPECT_EQ(second.size(), 2) << "made afresh at each call: an earlier answer stays as it was";
    EXPECT_EQ(this->record->getChangedObjects().size(), 1);
}

TYPED_TEST(RecordPattern, AChangedObjectCopiedOutOfTheListKeepsItsRecord)
{
    const Value kept = this->record->getChangedObjects().first();
    // A weak pointer observes without owning, so expired() tells whether another owner is left
    // once the fixture drops its own pointer.
    const std::weak_ptr<TypeParam> watch = this->record;
    this->record.reset();
    ASSERT_NE(kept.record(), nullptr);
    // A copy that does not own its record reads freed memory here.
    EXPECT_EQ(kept.record()->recordClass().entityName, this->cls.entityName);
    EXPECT_FALSE(watch.expired()) << "the copy owns the record";
}

// The counterpart of the test above: values handed out own the record, while what the record keeps
// for itself must not, or it would hold itself alive and never be freed.
TYPED_TEST(RecordPattern, ChangedObjectsDoNotKeepTheRecordAlive)
{
    const std::weak_ptr<TypeParam> watch = this->record;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(this->record->getChangedObjects().size(), i + 1);
    // The lists returned in the loop were temporaries and are gone by now, so the fixture's
    // pointer is the sole owner.
    EXPECT_EQ(this->record.use_count(), 1) << "the record does not hold itself";
    this->record.reset();
    EXPECT_TRUE(watch.expired());
}

// Neither the same object nor null counts as a new model: no event is sent and the old metadata
// stays.
TYPED_TEST(RecordPattern, ModelSetterAnnouncesOnlyAnotherObject)
{
    EventLog log(*this->record);
    this->record->_model(this->meta);
    this->record->_model(nullptr);
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(this->record->_model(), this->meta);
}

TYPED_TEST(RecordPattern, RelatedAliasHooksRunDepthFirstEachClassOnce)
{
    QStringList trace;
    // The sink points to a local list, so it must be set back to null before the test returns. The
    // checks in between are EXPECT, which do not leave early; a failing ASSERT would leave the
    // pointer dangling.
    platform::valueobjects::AliasHookTrace::sink = &trace;
    Access::allRelated<TypeParam>();
    // The expected list leaves out the class itself: for Item it is Enclosure, Media_content,
    // Guid. The single-child hook further down logs just the class's own name.
    EXPECT_EQ(trace, this->expected.relatedHooks);
    trace.clear();
    TypeParam::_initRemoteClassAlias();
    EXPECT_EQ(trace, this->expected.relatedHooks);
    trace.clear();
    Access::singleChild<TypeParam>();
    EXPECT_EQ(trace, QStringList{this->cls.entityName});
    platform::valueobjects::AliasHookTrace::sink = nullptr;
}

} // namespace
