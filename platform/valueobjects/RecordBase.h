#pragma once
// The engine behind every generated record base: the record-level members (validity, changed
// objects, metadata, managing service) and the typed helpers that each property's named
// getter, setter, change listener and validation callback call with its own fields.

#include "platform/collections/ArrayCollection.h"
#include "platform/events/EventDispatcher.h"
#include "platform/valueobjects/IManagingService.h"
#include "platform/valueobjects/IValueObject.h"
#include "platform/valueobjects/RecordSchema.h"
#include "platform/valueobjects/ValidationResult.h"

#include <memory>
#include <optional>
#include <span>

namespace platform::valueobjects {

class RecordMetadata;

// Calls initRemoteClassAliasSingleChild of every record class the given class reaches through
// record and collection properties: depth first in property order, each class once.
void callRelatedAliasHooks(const RecordClass &recordClass);

// The one door to internal members besides the record classes and the runtime: a test names its
// own Tag and defines Internal<Tag>. Nothing else of the app defines one.
template <typename Tag> struct Internal;

// A record property's subscription to the content changes of the collection it holds.
struct CollectionSubscription {
    std::weak_ptr<collections::ArrayCollection> collection;
    Subscription subscription;
};

// Stands for the element of a collection of records; empty for a collection of text.
template <typename T> struct CollectionLeaf {
    using type = std::shared_ptr<T>;
};
template <> struct CollectionLeaf<TextElement> {
    struct type {};
};

// A record knows the shared pointer that owns it, so that what it hands out of itself owns it too.
class RecordBase : public EventDispatcher,
                   public IValueObject,
                   public std::enable_shared_from_this<RecordBase> {
public:
    ~RecordBase() override;

    [[nodiscard]] const RecordClass &recordClass() const override { return m_schema->recordClass; }

    // Puts the record itself at the front of its changed objects, again on every call, and
    // answers a list made afresh that owns the record: a value copied out of it stays valid
    // after the record's other owners let go, and the record never holds itself. A record that
    // no shared pointer owns cannot be handed out safely and raises a RecordError.
    [[nodiscard]] QList<Value> getChangedObjects();
    void clearChangedObjects();
    void clearAssociations() {}
    void managingService(IManagingService *service) { _managingService = service; }

protected:
    using TextElement = valueobjects::TextElement;
    template <typename T> using CollectionLeafOf = typename CollectionLeaf<T>::type;

    explicit RecordBase(const RecordSchema &schema);

    // The record's metadata, made when first needed: a record nobody validates or asks about
    // never pays for one, and a write then costs one test of this pointer. The held collections
    // are followed from then on, as what their changes invalidate is the metadata's.
    [[nodiscard]] RecordMetadata &modelObject() const
    {
        if (!_dminternal_model) {
            _dminternal_model = makeModel();
            followHeldCollections();
        }
        return *_dminternal_model;
    }
    [[nodiscard]] RecordMetadata *madeModel() const { return _dminternal_model.get(); }
    [[nodiscard]] const std::shared_ptr<RecordMetadata> &modelPointer() const
    {
        (void)modelObject();
        return _dminternal_model;
    }
    // The _model setter: another object is stored and announced as "_model"; null is refused,
    // since every property write goes through the metadata.
    void setModelObject(std::shared_ptr<RecordMetadata> model);

    // Stores value in slot when it is not identical, leaving the old value in value.
    template <typename T> static bool replaces(T &slot, T &value)
    {
        if (slot == value)
            return false;
        std::swap(slot, value);
        return true;
    }

    // The text of a field, made from the record's block on its first read.
    [[nodiscard]] std::optional<QString> textOf(const TextField &field) const
    {
        return field.get(m_textBlock.get());
    }
    // Stores value in field when it differs, leaving the old text in value.
    bool replacesText(TextField &field, std::optional<QString> &value)
    {
        return field.replaceWith(value, m_textBlock.get());
    }
    // The by-index write of a block text: kept in the block when the field is absent and the
    // write could have no effect but the store (nobody listens, no metadata yet). Otherwise
    // answers false and the caller goes through the setter.
    bool adoptText(TextField &field, const BlockText &text)
    {
        if (field.has_value() || hasAnyListener() || madeModel())
            return false;
        if (m_textBlock.get() != text.block) {
            if (m_textBlock)
                return false;
            m_textBlock = TextBlockRef(text.block);
        }
        field.setPending(text.offset, text.length);
        return true;
    }
    // Whether a change event could reach anyone: a listener, or the metadata through the watcher.
    [[nodiscard]] bool announces() const { return madeModel() || hasAnyListener(); }

    // The change event of a property: the record's own watcher runs first, as the listener
    // the constructor registered before anyone else, then every other listener.
    void announce(int index, Value oldValue, Value newValue);

    // The setter of a collection property: collection, plain array (a new collection over its
    // elements), absent; anything else raises the property's error and changes nothing.
    void storeCollection(int index, CollectionPtr &slot, const Value &value);

    // For the collection variant's change listener: follows the collection a property-change
    // event brings, and stops following the one the property no longer holds.
    template <typename F>
    void followCollection(const Event &event, CollectionSubscription &subscription, F listener) const
    {
        // Content changes of the held collection reach the same listener and follow nothing new.
        if (event.type() != PropertyChangeEvent::Type)
            return;
        follow(static_cast<const PropertyChangeEvent &>(event).newValue().collection(), subscription,
               std::move(listener));
    }
    // Follows next, at most once, in place of what subscription followed. Only while there is
    // metadata: a change inside the collection invalidates nothing else, so a record nobody
    // validates (every record a feed maps, say) subscribes to nothing.
    template <typename F>
    void follow(const CollectionPtr &next, CollectionSubscription &subscription, F listener) const
    {
        const CollectionPtr current = subscription.collection.lock();
        if (current == next)
            return;
        unfollow(subscription);
        if (next && madeModel()) {
            subscription.collection = next;
            subscription.subscription =
                next->addEventListener<collections::CollectionEvent>(std::move(listener));
        }
    }
    static void unfollow(CollectionSubscription &subscription);
    // Follows every collection the record holds; generated for the records that hold any.
    virtual void followHeldCollections() const {}

    // The validation callback of every property: the cache is keyed by the given value, the
    // required test reads the stored value.
    template <typename T>
    ValidationResults validateStored(int index, bool storedAbsent, ValidationResults &cache, T &lastValue,
                                     T value, bool &cacheInitialized, bool available) const
    {
        if (cache && lastValue == value)
            return cache;
        cacheInitialized = true;
        auto results = std::make_shared<QList<ValidationResult>>();
        if (available && storedAbsent)
            results->append(
                ValidationResult{true, QString(), QString(), m_schema->properties[index].requiredMessage});
        cache = std::move(results);
        lastValue = std::move(value);
        return cache;
    }

    // Conversions for the by-index reads and writes.
    static Value toValue(const std::optional<QString> &text) { return {text}; }
    static Value toValue(std::optional<QString> &&text) { return text ? Value(std::move(*text)) : Value(); }
    static Value toValue(const CollectionPtr &collection) { return {collection}; }
    // Of a field just written, which holds no block text.
    static Value toValue(const TextField &field)
    {
        const QString *text = field.storedText();
        return text ? Value(*text) : Value();
    }
    template <typename T> static Value toValue(std::shared_ptr<T> record)
    {
        return Value(RecordPtr(std::move(record)));
    }
    [[nodiscard]] std::optional<QString> textFor(int index, const Value &value) const;
    template <typename T> [[nodiscard]] std::shared_ptr<T> recordFor(int index, const Value &value) const
    {
        if (value.isAbsent())
            return nullptr;
        if (auto record = std::dynamic_pointer_cast<T>(value.record()))
            return record;
        throw RecordError(m_schema->properties[index].kindError);
    }
    template <typename T> static std::shared_ptr<T> asRecord(const Value &value)
    {
        return std::dynamic_pointer_cast<T>(value.record());
    }

private:
    friend class RecordMetadata;
    template <typename> friend struct Internal;

    // Per-property work by index, generated for each record from its schema.
    [[nodiscard]] virtual std::shared_ptr<RecordMetadata> makeModel() const = 0;
    // The callback of the change watcher at the index: the property's change listener.
    virtual void runChangeListener(int index, const Event &event) = 0;
    virtual void clearValidationCache(int index) = 0;
    virtual ValidationResults validateProperty(int index, const Value &value) = 0;
    [[nodiscard]] virtual ValidationResults validationCache(int index) const = 0;

    [[nodiscard]] static TextListPtr storedList(TextListPtr &field);
    void setRecordList(TextListPtr &field, TextListPtr list, const QString &eventName);

    bool calculateIsValid();
    void isValid_der(bool value);
    void invalidConstraints_der(TextListPtr list);
    void validationFailureMessages_der(TextListPtr list);

    const RecordSchema *m_schema;
    // The block of the reply the record was mapped from, while a text field still points into it.
    TextBlockRef m_textBlock;
    mutable std::shared_ptr<RecordMetadata> _dminternal_model;
    bool _cacheInitialized_isValid = false;
    bool _isValid = false;
    // How many times the record stands in its changed objects; only ever the record itself.
    int _changedObjects = 0;
    IManagingService *_managingService = nullptr;
    std::span<const RecordChangeWatcher> _changeWatcherArray;
    // Both start as empty lists, made when first read.
    TextListPtr _invalidConstraints;
    TextListPtr _validationFailureMessages;
};

} // namespace platform::valueobjects
