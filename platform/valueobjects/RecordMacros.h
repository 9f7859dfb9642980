/*
 * Hands the schema macro a different X each time, so enumerators, members, switch cases, caches
 * and property specs come from one list and share one index. A write that changes a field is
 * announced under that index; the property's listener then tells the metadata, if made, to
 * recalculate a result it already holds. The recalculation drops the cached result and goes
 * through the validator back to the record's _doValidationFor member, which tests the stored
 * field. Expand CORVANE_ENTITY_METADATA, CORVANE_RECORD_BASE and CORVANE_RECORD_CLASS in that
 * order, after the schema macro is defined.
 */
#pragma once
// Expands a record's schema into its trio: the metadata REntityMetadata, the base Super_R and
// the record class R, each with every named member of the record pattern. A schema is a macro
//     #define CORVANE_SCHEMA_R(X) X(name, Capitalised, Kind, Type) ...
// with one X line per property in declaration order; Kind is Text, Record or Collection and
// Type is String or a record class (the record held, or a collection's element).
//
// The named members are thin: each hands its own fields to the engine in RecordBase and
// RecordMetadata. Internal members are private; the trio's classes are friends of each other,
// and Internal<Tag> is the one door for tests. The metadata comes first so that the base's
// inline members can call it; what needs all three classes is defined after the record class.
//
// Getters and setters keep the property's name: title() reads, title(value) writes (text as
// std::optional<QString>, a record as std::shared_ptr of its class, a collection as any Value).
// A record makes its metadata, and its validation caches, when they are first needed, so filling
// a record that nobody validates costs its change events and one pointer test per write.

#include "platform/valueobjects/AliasHookTrace.h"
#include "platform/valueobjects/RecordBase.h"
#include "platform/valueobjects/RecordMetadata.h"

namespace platform::valueobjects {
// Calls initRemoteClassAliasSingleChild of every record class the given class reaches through
// record and collection properties: depth first in property order, each class once.
void callRelatedAliasHooks(const RecordClass &recordClass);
} // namespace platform::valueobjects

// Makes one enumerator per property, numbered from 0 in schema order. With X(title, Title, Text,
// String) followed by X(author, Author, Record, Person), Index_title is 0, Index_author is 1 and
// the PropertyCount written after the expansion is 2. The metadata and the base each declare the
// enum from the same schema, and the property specs are listed in the same order, so one index
// means the same property in all three. The trailing comma is needed because the expansions stand
// side by side.
#define CORVANE_VO_INDEX(name, Cap, Kind, Type) Index_##name,

// ---- metadata: per-property members ---------------------------------------------------------

#define CORVANE_VO_META(name, Cap, Kind, Type)                                                               \
public:                                                                                                      \
    [[nodiscard]] bool is##Cap##Available() const                                                            \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    void invalidateDependentOn##Cap()                                                                        \
    {                                                                                                        \
        if (_##name##IsValidCacheInitialized) {                                                              \
            clearValidationCacheOf(Index_##name);                                                            \
            calculate##Cap##IsValid();                                                                       \
        }                                                                                                    \
    }                                                                                                        \
    [[nodiscard]] const ::platform::valueobjects::Style *name##Style() const                                 \
    {                                                                                                        \
        return nullStyle();                                                                                  \
    }                                                                                                        \
    [[nodiscard]] const ::platform::valueobjects::Validator &name##Validator() const                         \
    {                                                                                                        \
        return _##name##Validator;                                                                           \
    }                                                                                                        \
    [[nodiscard]] bool name##IsValid()                                                                       \
    {                                                                                                        \
        if (!_##name##IsValidCacheInitialized)                                                               \
            calculate##Cap##IsValid();                                                                       \
        return _##name##IsValid;                                                                             \
    }                                                                                                        \
    [[nodiscard]] ::platform::TextListPtr name##ValidationFailureMessages()                                  \
    {                                                                                                        \
        if (!_##name##ValidationFailureMessages)                                                             \
            calculate##Cap##IsValid();                                                                       \
        return _##name##ValidationFailureMessages;                                                           \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    bool _##name##IsValid = false;                                                                           \
    bool _##name##IsValidCacheInitialized = false;                                                           \
    ::platform::valueobjects::Validator _##name##Validator;                                                  \
    ::platform::TextListPtr _##name##ValidationFailureMessages;                                              \
    void _##name##IsValid_der(bool value)                                                                    \
    {                                                                                                        \
        setPropertyIsValid(Index_##name, _##name##IsValid, value);                                           \
    }                                                                                                        \
    void calculate##Cap##IsValid()                                                                           \
    {                                                                                                        \
        const ::platform::valueobjects::ValidationResults results =                                          \
            _##name##Validator.validate(currentValue(Index_##name));                                         \
        _##name##IsValid_der(!results);                                                                      \
        _##name##IsValidCacheInitialized = true;                                                             \
        name##ValidationFailureMessages_der(failureMessagesOf(results));                                     \
    }                                                                                                        \
    void name##ValidationFailureMessages_der(::platform::TextListPtr list)                                   \
    {                                                                                                        \
        setPropertyFailureMessages(Index_##name, _##name##ValidationFailureMessages, std::move(list));       \
    }

// One case of propertyIsValid. It calls the lazy getter, so asking about a property not yet
// validated calculates it there and then, which also sets its failure messages.
// RecordBase::calculateIsValid relies on this when it reads the messages field straight after an
// invalid answer. An index outside the schema matches no case and is answered with false.
#define CORVANE_VO_META_CASE_ISVALID(name, Cap, Kind, Type)                                                  \
    case Index_##name:                                                                                       \
        return name##IsValid();
// One case of propertyFailureMessagesField. It reads the member as it stands and calculates
// nothing, which is what lets the override be const. The pointer is null before the property's
// first calculation, and also for an index outside the schema, so a caller must test it, as
// RecordBase::calculateIsValid does.
#define CORVANE_VO_META_CASE_FIELD(name, Cap, Kind, Type)                                                    \
    case Index_##name:                                                                                       \
        return _##name##ValidationFailureMessages;
// One case of propertyValidationFailureMessages. Unlike the field case above, it goes through the
// getter, which calculates the property when the message list is still null. That sets the
// validity and the messages through their _der setters, so the override cannot be const and a
// caller should expect more than a plain read.
#define CORVANE_VO_META_CASE_MESSAGES(name, Cap, Kind, Type)                                                 \
    case Index_##name:                                                                                       \
        return name##ValidationFailureMessages();
// One case of propertyValidityComputed. It reports whether a validity result is held, without
// causing one to be made. The flag starts false and becomes true when the property is calculated.
// invalidateDependentOn recalculates on the spot and leaves the flag true, so a later write does
// not turn the answer back to false.
#define CORVANE_VO_META_CASE_COMPUTED(name, Cap, Kind, Type)                                                 \
    case Index_##name:                                                                                       \
        return _##name##IsValidCacheInitialized;

// One case of invalidateAt. The property's invalidateDependentOn member does nothing while no
// result is held, so the first calculation stays deferred until somebody asks. When a result is
// held, the cached list is dropped and the property is calculated again at once, not at the next
// read. The return only ends the switch, since the override has no value to give.
#define CORVANE_VO_META_CASE_INVALIDATE(name, Cap, Kind, Type)                                               \
    case Index_##name:                                                                                       \
        invalidateDependentOn##Cap();                                                                        \
        return;

// Expanded in the metadata's constructor, once per property. The template arguments fix the record
// class, its private validation member and the index at compile time; the metadata can name that
// member because the base declares it a friend. Each property is set as required, with a text made
// by joining two literals, so title gives "title is required". CORVANE_VO_SPEC builds the same
// text for validateStored, so the two wordings have to be changed together.
#define CORVANE_VO_VALIDATOR(name, Cap, Kind, Type)                                                          \
    _##name##Validator = ::platform::valueobjects::Validator(                                                \
        &validateThroughRecord<Record, &Record::_doValidationFor##Cap, Index_##name>, this);                 \
    _##name##Validator.setRequired(true);                                                                    \
    _##name##Validator.setRequiredFieldError(QStringLiteral(#name " is required"));

// Declares the metadata class for R. The constructor must be public for std::make_shared to reach
// it, so it asks for a Key, whose own constructor is private and open only to Super_R. It is just
// declared here, because its body needs the schema and the validation members of a base that is
// not complete yet. The overrides turn an index into a call on a named member through a switch
// built from the schema; the cases all return, so default is reached only by an index outside it.
#define CORVANE_ENTITY_METADATA(R)                                                                           \
    class Super_##R;                                                                                         \
    class R;                                                                                                 \
    class R##EntityMetadata final : public ::platform::valueobjects::RecordMetadata {                        \
        friend class Super_##R;                                                                              \
        friend class R;                                                                                      \
        template <typename> friend struct ::platform::valueobjects::Internal;                                \
        using Record = Super_##R;                                                                            \
        class Key {                                                                                          \
            friend class Super_##R;                                                                          \
            Key() = default;                                                                                 \
        };                                                                                                   \
                                                                                                             \
    public:                                                                                                  \
        enum PropertyIndex { CORVANE_SCHEMA_##R(CORVANE_VO_INDEX) PropertyCount };                           \
        R##EntityMetadata(Key, Super_##R *instance);                                                         \
                                                                                                             \
    private:                                                                                                 \
        bool propertyIsValid(int index) override                                                             \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_META_CASE_ISVALID) default : break;                            \
            }                                                                                                \
            return false;                                                                                    \
        }                                                                                                    \
        [[nodiscard]] ::platform::TextListPtr propertyFailureMessagesField(int index) const override         \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_META_CASE_FIELD) default : break;                              \
            }                                                                                                \
            return nullptr;                                                                                  \
        }                                                                                                    \
        ::platform::TextListPtr propertyValidationFailureMessages(int index) override                        \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_META_CASE_MESSAGES) default : break;                           \
            }                                                                                                \
            return nullptr;                                                                                  \
        }                                                                                                    \
        [[nodiscard]] bool propertyValidityComputed(int index) const override                                \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_META_CASE_COMPUTED) default : break;                           \
            }                                                                                                \
            return false;                                                                                    \
        }                                                                                                    \
        void invalidateAt(int index) override                                                                \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_META_CASE_INVALIDATE) default : break;                         \
            }                                                                                                \
        }                                                                                                    \
        /* Each property's members; each one opens with its own access. */                                   \
        CORVANE_SCHEMA_##R(CORVANE_VO_META)                                                                  \
    };

// ---- record base: per-property members, by kind -----------------------------------------------

#define CORVANE_VO_BASE(name, Cap, Kind, Type) CORVANE_VO_BASE_##Kind(name, Cap, Type)

// Defines the validation member for a property of any kind. The converted argument is an
// expression that names the parameter value and is evaluated inside the body, as value.text() is
// for a text property. The required test looks at the stored field, while the cache is keyed by
// the value passed in. Absent means no value at all, so a title set to an empty text passes this
// test and a title never set fails it. The metadata's flag goes in by reference and is set when
// results are built anew, not on a cache hit.
#define CORVANE_VO_VALIDATION(name, Cap, converted)                                                          \
    ValidationResults _doValidationFor##Cap(const Value &value)                                              \
    {                                                                                                        \
        auto &metadata = entityMetadata();                                                                   \
        ValidationCaches &caches = validationCaches();                                                       \
        return validateStored(Index_##name, !_internal_##name, caches._doValidationCacheOf##Cap,             \
                              caches._doValidationLastValOf##Cap, converted,                                 \
                              metadata._##name##IsValidCacheInitialized, metadata.is##Cap##Available());     \
    }

// A text, or a record held by identity: the same members over another stored type.
#define CORVANE_VO_BASE_VALUE(name, Cap, Stored, converted)                                                  \
public:                                                                                                      \
    [[nodiscard]] Stored name() const                                                                        \
    {                                                                                                        \
        return _internal_##name;                                                                             \
    }                                                                                                        \
    void name(Stored value)                                                                                  \
    {                                                                                                        \
        if (replaces(_internal_##name, value))                                                               \
            announce(Index_##name, toValue(std::move(value)), toValue(_internal_##name));                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Stored _internal_##name;                                                                                 \
    void setterListener##Cap(const Event &)                                                                  \
    {                                                                                                        \
        if (Metadata *metadata = madeEntityMetadata())                                                       \
            metadata->invalidateDependentOn##Cap();                                                          \
    }                                                                                                        \
    CORVANE_VO_VALIDATION(name, Cap, converted)

// Text is held as an optional QString, so absent and empty are different states, and equality is
// by content. Starting from absent, writing "A" stores it and announces a change from absent to
// "A"; writing "A" again finds the field equal and announces nothing. The setter's call to
// replaces swaps rather than assigns, which leaves the old text in value for the event. Type does
// not shape the field, but CORVANE_VO_SPEC still needs it.
#define CORVANE_VO_BASE_Text(name, Cap, Type)                                                                \
    CORVANE_VO_BASE_VALUE(name, Cap, std::optional<QString>, value.text())
// A held record is compared by pointer, not by content: writing a different object with the same
// values counts as a change and is announced. Changes inside the held record do not reach this
// property's listener, since nothing here subscribes to it. In validation, asRecord turns a record
// of another class into null without an error, whereas a write by index goes through recordFor and
// raises one.
#define CORVANE_VO_BASE_Record(name, Cap, Type)                                                              \
    CORVANE_VO_BASE_VALUE(name, Cap, std::shared_ptr<Type>, asRecord<Type>(value))

// The setter takes any Value and leaves conversion, events and errors to storeCollection. The
// listener has two sources: a property change makes followCollection drop the old collection's
// subscription and take one on the new, and a content change comes back through the lambda to the
// same listener without touching the subscription. Either way a result already held is
// recalculated. The lambda captures this, and the collection may outlive the record, which is why
// the destructor unfollows. For a collection of text the leaf member is an empty struct, and the
// attribute lets it share its space.
#define CORVANE_VO_BASE_Collection(name, Cap, Type)                                                          \
public:                                                                                                      \
    [[nodiscard]] ::platform::CollectionPtr name() const                                                     \
    {                                                                                                        \
        return _internal_##name;                                                                             \
    }                                                                                                        \
    void name(const Value &value)                                                                            \
    {                                                                                                        \
        storeCollection(Index_##name, _internal_##name, value);                                              \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    ::platform::CollectionPtr _internal_##name;                                                              \
    [[no_unique_address]] ::platform::valueobjects::CollectionLeaf<Type>::type _internal_##name##_leaf;      \
    ::platform::valueobjects::CollectionSubscription _collectionSubscriptionOf##Cap;                         \
    void setterListener##Cap(const Event &event)                                                             \
    {                                                                                                        \
        followCollection(event, _collectionSubscriptionOf##Cap,                                              \
                         [this](const Event &e) { setterListener##Cap(e); });                                \
        if (Metadata *metadata = madeEntityMetadata())                                                       \
            metadata->invalidateDependentOn##Cap();                                                          \
    }                                                                                                        \
    CORVANE_VO_VALIDATION(name, Cap, value.collection())

// The write by index of a text property. textFor converts first: absent stays absent, the number 5
// becomes the text "5" and a true boolean becomes "true". Any other kind raises the property's
// kindError before the setter is entered, so the field is unchanged and no event is sent. The name
// value is the parameter of the surrounding setPropertyValue.
#define CORVANE_VO_SET_Text(name, Type) name(textFor(Index_##name, value))
// The write by index of a record property. recordFor answers null for an absent value, which
// empties the property, and accepts Type or a class derived from it through a dynamic cast.
// Anything else raises kindError before the setter runs, so a record of the wrong class cannot
// silently clear the property.
#define CORVANE_VO_SET_Record(name, Type) name(recordFor<Type>(Index_##name, value))
// The write by index of a collection property. The value is passed on unchanged, because the named
// setter already takes any Value and storeCollection sorts it by kind. A wrong kind therefore
// raises collectionError, not the kindError used for texts and records. Type plays no part here;
// what the elements are is the caller's affair.
#define CORVANE_VO_SET_Collection(name, Type) name(value)

// Expands to nothing, yet has to exist: CORVANE_VO_UNFOLLOW picks a macro by pasting the kind onto
// its name, and a kind without a definition would leave an unknown name in the destructor. A text
// property subscribes to nothing, so it has nothing to end.
#define CORVANE_VO_UNFOLLOW_Text(Cap)
// Expands to nothing as well. A record property owns its record through a shared pointer, released
// when the member is destroyed, and takes no subscription on it. If record properties ever came to
// listen to the record they hold, that subscription would have to be ended here.
#define CORVANE_VO_UNFOLLOW_Record(Cap)
// Ends the subscription while the record is being destroyed. The listener captured this, and the
// collection can have other owners that go on changing it, so no subscription may outlast the
// record. A property that never held a collection is an ordinary case: followCollection also calls
// unfollow before the first subscription is taken. The semicolon is part of the body because the
// destructor expands these one after another with nothing between them.
#define CORVANE_VO_UNFOLLOW_Collection(Cap) unfollow(_collectionSubscriptionOf##Cap);

// One case of propertyValue. It calls the getter, so reads by index and by name agree, and lets
// overloading choose the conversion. An optional text moves into a Value or becomes absent, a
// record pointer goes through the template to RecordPtr, and a collection takes the non-template
// overload, which wins over the template when both match equally well. An index outside the schema
// gives a default Value.
#define CORVANE_VO_CASE_VALUE(name, Cap, Kind, Type)                                                         \
    case Index_##name:                                                                                       \
        return toValue(name());
// One case of setPropertyValue. The kind is pasted onto CORVANE_VO_SET_ to choose the conversion,
// and the result goes to the named setter, so a write by index compares, stores and announces just
// as a write by name does. A Text property title, for example, expands to
// title(textFor(Index_title, value)). An index outside the schema matches no case, and the write
// is dropped without an error.
#define CORVANE_VO_CASE_SET(name, Cap, Kind, Type)                                                           \
    case Index_##name:                                                                                       \
        CORVANE_VO_SET_##Kind(name, Type);                                                                   \
        return;
// One case of clearValidationCache. Only the results are dropped; the last value may stay because
// validateStored tests the results pointer first. Clearing is necessary since the required test
// depends on the stored field, which the cache key does not cover: the same value may be passed in
// after the field has changed. The caches are dereferenced untested, so the surrounding function
// has to return early when they have not been made.
#define CORVANE_VO_CASE_CLEAR(name, Cap, Kind, Type)                                                         \
    case Index_##name:                                                                                       \
        _validationCaches->_doValidationCacheOf##Cap = nullptr;                                              \
        return;
// One case of validateProperty, the entry by index to the named validation member. It makes the
// metadata and the caches if they are missing, so it is no passive query: a first call can cost
// both allocations. The value given serves as the cache key and need not be the stored one. An
// index outside the schema answers null, which is different from an empty list of results.
#define CORVANE_VO_CASE_VALIDATE(name, Cap, Kind, Type)                                                      \
    case Index_##name:                                                                                       \
        return _doValidationFor##Cap(value);
// One case of validationCache. It hands out the shared pointer to the results of the last
// validation, or null when there are none or they were cleared, and does not validate. The caller
// shares the list and gets no copy. As in the clearing case, missing caches must be ruled out
// before the switch; the surrounding function is const and cannot make them.
#define CORVANE_VO_CASE_CACHE(name, Cap, Kind, Type)                                                         \
    case Index_##name:                                                                                       \
        return _validationCaches->_doValidationCacheOf##Cap;

// The validation cache of a property and the value it was made for, typed like the property.
#define CORVANE_VO_CACHES(name, Cap, Kind, Type) CORVANE_VO_CACHES_##Kind(Cap, Type)
// Declares one property's two members inside ValidationCaches. The pair belongs together: a hit
// needs results that are not null and a last value equal to the given one. Both start empty, and
// the null results matter, because the last value starts absent and would otherwise match the
// first validation of an absent property. On a miss validateStored replaces both.
#define CORVANE_VO_CACHES_PAIR(Cap, Stored)                                                                  \
    ValidationResults _doValidationCacheOf##Cap;                                                             \
    Stored _doValidationLastValOf##Cap;
// Compared by content, so validating an equal text reuses the results even when the string is
// another object. The type has to match what CORVANE_VO_BASE_Text passes as the converted value,
// since validateStored deduces one T from both and a mismatch does not compile.
#define CORVANE_VO_CACHES_Text(Cap, Type) CORVANE_VO_CACHES_PAIR(Cap, std::optional<QString>)
// Compared by pointer, like the property itself, so another record with the same content is a
// miss. The last value is an owning pointer: it keeps the record last validated alive until a
// later validation replaces it or this record is destroyed.
#define CORVANE_VO_CACHES_Record(Cap, Type) CORVANE_VO_CACHES_PAIR(Cap, std::shared_ptr<Type>)
// Compared by pointer as well, so adding an element to the held collection leaves the key equal
// and would hit the old results. The collection listener covers this: a content change calls
// invalidateDependentOn, which, when a result is held, clears it before calculating again.
#define CORVANE_VO_CACHES_Collection(Cap, Type) CORVANE_VO_CACHES_PAIR(Cap, ::platform::CollectionPtr)
// Takes the four arguments the schema passes to each X and keeps the two that matter here, the
// kind to choose a macro and Cap to name the subscription member. It is expanded in the base's
// destructor, where a schema of one Text and one Collection property leaves a single unfollow
// call.
#define CORVANE_VO_UNFOLLOW(name, Cap, Kind, Type) CORVANE_VO_UNFOLLOW_##Kind(Cap)

// Defines the base that holds the fields of R. Copying is deleted because the metadata and the
// collection listeners point back at this one object. The metadata is made on demand even from
// const members, hence the const_cast in makeModel. Members that react to a write use
// madeEntityMetadata, which may be null; those that validate use entityMetadata, which makes it.
// The static casts hold because makeModel and the typed _model setter store only this metadata
// type. The destructor's body runs while the subscription members still exist. The constructor is
// defined later, as the schema needs a complete R.
#define CORVANE_RECORD_BASE(R)                                                                               \
    class R;                                                                                                 \
    class Super_##R : public ::platform::valueobjects::RecordBase {                                          \
        friend class R;                                                                                      \
        friend class R##EntityMetadata;                                                                      \
        template <typename> friend struct ::platform::valueobjects::Internal;                                \
        using Self = Super_##R;                                                                              \
        using String = ::platform::valueobjects::TextElement;                                                \
        using Event = ::platform::Event;                                                                     \
        using Value = ::platform::Value;                                                                     \
        using ValidationResults = ::platform::valueobjects::ValidationResults;                               \
        using Metadata = R##EntityMetadata;                                                                  \
                                                                                                             \
    public:                                                                                                  \
        enum PropertyIndex { CORVANE_SCHEMA_##R(CORVANE_VO_INDEX) PropertyCount };                           \
        Super_##R();                                                                                         \
        ~Super_##R() override{CORVANE_SCHEMA_##R(CORVANE_VO_UNFOLLOW)} Super_                                \
            ##R(const Super_##R &) = delete;                                                                 \
        Super_##R &operator=(const Super_##R &) = delete;                                                    \
        [[nodiscard]] static const ::platform::valueobjects::RecordClass &staticRecordClass()                \
        {                                                                                                    \
            return schema().recordClass;                                                                     \
        }                                                                                                    \
        [[nodiscard]] std::shared_ptr<R##EntityMetadata> _model() const                                      \
        {                                                                                                    \
            return std::static_pointer_cast<R##EntityMetadata>(modelPointer());                              \
        }                                                                                                    \
        void _model(std::shared_ptr<R##EntityMetadata> model) { setModelObject(std::move(model)); }          \
        [[nodiscard]] Value propertyValue(int index) const override                                          \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_CASE_VALUE) default : break;                                   \
            }                                                                                                \
            return {};                                                                                       \
        }                                                                                                    \
        void setPropertyValue(int index, const Value &value) override                                        \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_CASE_SET) default : break;                                     \
            }                                                                                                \
        }                                                                                                    \
                                                                                                             \
    private:                                                                                                 \
        /* Made on the first validation: a record nobody validates does not carry them. */                   \
        struct ValidationCaches {                                                                            \
            CORVANE_SCHEMA_##R(CORVANE_VO_CACHES)                                                            \
        };                                                                                                   \
        std::unique_ptr<ValidationCaches> _validationCaches;                                                 \
        ValidationCaches &validationCaches()                                                                 \
        {                                                                                                    \
            if (!_validationCaches)                                                                          \
                _validationCaches = std::make_unique<ValidationCaches>();                                    \
            return *_validationCaches;                                                                       \
        }                                                                                                    \
        static const ::platform::valueobjects::RecordSchema &schema();                                       \
        static void initRemoteClassAliasSingle(const ::platform::valueobjects::RecordClass *) {}             \
        static void initRemoteClassAliasAllRelated()                                                         \
        {                                                                                                    \
            ::platform::valueobjects::callRelatedAliasHooks(schema().recordClass);                           \
        }                                                                                                    \
        [[nodiscard]] R##EntityMetadata *madeEntityMetadata() const                                          \
        {                                                                                                    \
            return static_cast<R##EntityMetadata *>(madeModel());                                            \
        }                                                                                                    \
        [[nodiscard]] std::shared_ptr<::platform::valueobjects::RecordMetadata> makeModel() const override   \
        {                                                                                                    \
            return std::make_shared<R##EntityMetadata>(R##EntityMetadata::Key(), const_cast<Self *>(this));  \
        }                                                                                                    \
        [[nodiscard]] R##EntityMetadata &entityMetadata() const                                              \
        {                                                                                                    \
            return static_cast<R##EntityMetadata &>(modelObject());                                          \
        }                                                                                                    \
        void clearValidationCache(int index) override                                                        \
        {                                                                                                    \
            if (!_validationCaches)                                                                          \
                return;                                                                                      \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_CASE_CLEAR) default : break;                                   \
            }                                                                                                \
        }                                                                                                    \
        ValidationResults validateProperty(int index, const Value &value) override                           \
        {                                                                                                    \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_CASE_VALIDATE) default : break;                                \
            }                                                                                                \
            return nullptr;                                                                                  \
        }                                                                                                    \
        [[nodiscard]] ValidationResults validationCache(int index) const override                            \
        {                                                                                                    \
            if (!_validationCaches)                                                                          \
                return nullptr;                                                                              \
            switch (index) {                                                                                 \
                CORVANE_SCHEMA_##R(CORVANE_VO_CASE_CACHE) default : break;                                   \
            }                                                                                                \
            return nullptr;                                                                                  \
        }                                                                                                    \
        /* Each property's members; each one opens with its own access. */                                   \
        CORVANE_SCHEMA_##R(CORVANE_VO_BASE)                                                                  \
    };

// ---- record class, and what needs the whole trio -----------------------------------------------

#define CORVANE_VO_SPEC(name, Cap, Kind, Type)                                                               \
    ::platform::valueobjects::PropertySpec{                                                                  \
        QStringLiteral(#name),                                                                               \
        ::platform::valueobjects::PropertyKind::Kind,                                                        \
        QStringLiteral(#Type),                                                                               \
        QStringLiteral(#name " is required"),                                                                \
        &::platform::valueobjects::elementClassOf<Type>,                                                     \
        [](::platform::valueobjects::RecordBase &record, const ::platform::Event &event) {                   \
            static_cast<Self &>(record).setterListener##Cap(event);                                          \
        }},

// Defines R, then the functions that need all three classes, inline because they stand in a
// header. The schema is a function static, built once on first use; as schema is a member of the
// base, names such as String and Self resolve in the specs. The initialisation step takes
// &s.recordClass directly: going through staticRecordClass would enter schema again while
// classInitialised is still being initialised, which the language does not allow.
// _initRemoteClassAlias traces the classes reached from R, and R itself only when a cycle leads
// back to it.
#define CORVANE_RECORD_CLASS(R)                                                                              \
    class R : public Super_##R {                                                                             \
        friend class Super_##R;                                                                              \
        friend class R##EntityMetadata;                                                                      \
        template <typename> friend struct ::platform::valueobjects::Internal;                                \
                                                                                                             \
    public:                                                                                                  \
        R() = default;                                                                                       \
        static void _initRemoteClassAlias()                                                                  \
        {                                                                                                    \
            initRemoteClassAliasSingle(&staticRecordClass());                                                \
            initRemoteClassAliasAllRelated();                                                                \
        }                                                                                                    \
                                                                                                             \
    private:                                                                                                 \
        static void initRemoteClassAliasSingleChild()                                                        \
        {                                                                                                    \
            ::platform::valueobjects::AliasHookTrace::record(QStringLiteral(#R));                            \
            initRemoteClassAliasSingle(&staticRecordClass());                                                \
        }                                                                                                    \
    };                                                                                                       \
                                                                                                             \
    inline const ::platform::valueobjects::RecordSchema &Super_##R::schema()                                 \
    {                                                                                                        \
        static const ::platform::valueobjects::RecordSchema s(                                               \
            QStringLiteral(#R), []() -> ::platform::RecordPtr { return std::make_shared<R>(); },             \
            &R::initRemoteClassAliasSingleChild, {CORVANE_SCHEMA_##R(CORVANE_VO_SPEC)});                     \
        /* The class initialisation step, once, when the class is first used. */                             \
        static const bool classInitialised = (initRemoteClassAliasSingle(&s.recordClass), true);             \
        (void)classInitialised;                                                                              \
        return s;                                                                                            \
    }                                                                                                        \
    inline Super_##R::Super_##R() : ::platform::valueobjects::RecordBase(schema()) {}                        \
    inline R##EntityMetadata::R##EntityMetadata(Key, Super_##R *instance)                                    \
        : ::platform::valueobjects::RecordMetadata(Super_##R::schema(), instance)                            \
    {                                                                                                        \
        CORVANE_SCHEMA_##R(CORVANE_VO_VALIDATOR)                                                             \
    }
