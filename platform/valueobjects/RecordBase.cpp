/*
 * Stores collection writes and announces property changes, and gathers the validity of single
 * properties into results for the whole record. storeCollection swaps a new collection into its
 * slot and hands old and new value to announce, which runs the record's own listener before
 * dispatching to the others. calculateIsValid asks the metadata about each property and stores the
 * messages through setRecordList, whose events leave through the metadata, not the record. The
 * record owns its metadata by shared pointer, while the metadata points back with a raw one. The
 * last part walks related record classes and calls their hooks.
 */
#include "platform/valueobjects/RecordBase.h"

#include "platform/valueobjects/RecordMetadata.h"

#include <algorithm>

namespace platform::valueobjects {

using collections::ArrayCollection;

// Keeps a pointer to the schema and a view of its watchers, so the schema must outlive the record.
RecordBase::RecordBase(const RecordSchema &schema) : m_schema(&schema), _changeWatcherArray(schema.watchers)
{
}

RecordBase::~RecordBase()
{
    // Metadata can be shared and outlive the record, so its back pointer is cleared here, but only
    // if it still names this record.
    if (_dminternal_model && _dminternal_model->_instance == this)
        _dminternal_model->_instance = nullptr;
}

QList<Value> RecordBase::getChangedObjects()
{
    const RecordPtr self = weak_from_this().lock();
    if (!self)
        throw RecordError(QStringLiteral("changed objects of a record that no shared pointer owns"));
    // Only a count is kept, since a stored owning entry would keep the record alive forever. Two
    // calls after a clear answer lists of one and then two entries.
    ++_changedObjects;
    // Braces would make a list of these two values.
    return QList<Value>(_changedObjects, Value(self)); // NOLINT(modernize-return-braced-init-list)
}

void RecordBase::clearChangedObjects()
{
    _changedObjects = 0;
}

void RecordBase::setModelObject(std::shared_ptr<RecordMetadata> model)
{
    // modelObject() makes the metadata if there is none yet, so the old value announced below is
    // never null.
    if (!model || model.get() == &modelObject())
        return;
    std::shared_ptr<RecordMetadata> old = std::exchange(_dminternal_model, std::move(model));
    if (hasAnyListener()) {
        static const QString name = QStringLiteral("_model");
        dispatchEvent(PropertyChangeEvent::update(this, name, Value(ObjectPtr(old)),
                                                  Value(ObjectPtr(_dminternal_model))));
    }
}

void RecordBase::announce(int index, Value oldValue, Value newValue)
{
    const RecordChangeWatcher &watcher = _changeWatcherArray[std::size_t(index)];
    const PropertyChangeEvent event(PropertyChangeEvent::Kind::Update, this, *watcher.property,
                                    std::move(oldValue), std::move(newValue));
    runChangeListener(index, event);
    dispatchEvent(event);
}

void RecordBase::storeCollection(int index, CollectionPtr &slot, const Value &value)
{
    CollectionPtr next;
    switch (value.kind()) {
    case Value::Kind::Collection:
        next = value.collection();
        if (next == slot)
            return;
        break;
    case Value::Kind::Absent:
        if (!slot)
            return;
        break;
    case Value::Kind::Array:
        // An array always becomes a new collection, so writing equal elements again still counts
        // as a change.
        next = std::make_shared<ArrayCollection>(*value.array());
        break;
    case Value::Kind::TextList: {
        QList<Value> items;
        const QStringList &texts = *value.textList();
        items.reserve(texts.size());
        for (const QString &t : texts)
            items.append(Value(t));
        next = std::make_shared<ArrayCollection>(std::move(items));
        break;
    }
    default:
        throw RecordError(m_schema->properties[std::size_t(index)].collectionError);
    }
    CollectionPtr old = std::exchange(slot, std::move(next));
    // Without metadata the change listener would follow nothing and invalidate nothing.
    if (announces())
        announce(index, Value(std::move(old)), Value(slot));
}

void RecordBase::unfollow(CollectionSubscription &subscription)
{
    subscription.subscription.reset();
    subscription.collection.reset();
}

std::optional<QString> RecordBase::textFor(int index, const Value &value) const
{
    switch (value.kind()) {
    case Value::Kind::Absent:
        return std::nullopt;
    case Value::Kind::Text:
        return value.text();
    case Value::Kind::Number:
        return QString::number(*value.number());
    case Value::Kind::Boolean:
        return *value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        throw RecordError(m_schema->properties[std::size_t(index)].kindError);
    }
}

TextListPtr RecordBase::storedList(TextListPtr &field)
{
    if (!field)
        field = std::make_shared<const QStringList>();
    return field;
}

bool RecordBase::calculateIsValid()
{
    RecordMetadata &metadata = modelObject();
    QStringList messages;
    bool valid = true;
    for (int i = 0; i < m_schema->count(); ++i) {
        // No early exit: each property is asked, so the messages of all failing ones are collected
        // in declaration order.
        if (!metadata.propertyIsValid(i)) {
            valid = false;
            if (const TextListPtr failures = metadata.propertyFailureMessagesField(i))
                messages += *failures;
        }
    }
    _cacheInitialized_isValid = true;
    invalidConstraints_der(std::make_shared<const QStringList>());
    validationFailureMessages_der(std::make_shared<const QStringList>(std::move(messages)));
    return valid;
}

void RecordBase::isValid_der(bool value)
{
    // The field starts false, so a first result of false fires nothing, while a first true
    // announces false to true.
    if (value == _isValid)
        return;
    const bool old = std::exchange(_isValid, value);
    static const QString name = QStringLiteral("isValid");
    modelObject().fireChangeEvent(name, Value(old), Value(value));
}

void RecordBase::setRecordList(TextListPtr &field, TextListPtr list, const QString &eventName)
{
    TextListPtr old = storedList(field);
    // Lists are compared by pointer unless both are empty, so a new list with the same texts is
    // stored and announced again.
    if (list == old || (old->isEmpty() && list->isEmpty()))
        return;
    field = std::move(list);
    modelObject().fireChangeEvent(eventName, Value(std::move(old)), Value(field));
}

void RecordBase::invalidConstraints_der(TextListPtr list)
{
    static const QString name = QStringLiteral("invalidConstraints");
    setRecordList(_invalidConstraints, std::move(list), name);
}

void RecordBase::validationFailureMessages_der(TextListPtr list)
{
    static const QString name = QStringLiteral("validationFailureMessages");
    setRecordList(_validationFailureMessages, std::move(list), name);
}

} // namespace platform::valueobjects

namespace platform::valueobjects {

namespace {
void visitRelated(const RecordClass &recordClass, std::vector<const RecordClass *> &visited)
{
    for (const PropertyInfo &property : recordClass.properties) {
        const RecordClass *related = property.recordClass;
        if (!related || std::find(visited.begin(), visited.end(), related) != visited.end())
            continue;
        // Marked before descending, which ends cycles. The starting class is not marked: with A
        // holding B and B holding A, the hooks run for B, then A.
        visited.push_back(related);
        if (related->initRemoteClassAliasSingleChild)
            related->initRemoteClassAliasSingleChild();
        visitRelated(*related, visited);
    }
}
} // namespace

void callRelatedAliasHooks(const RecordClass &recordClass)
{
    std::vector<const RecordClass *> visited;
    visitRelated(recordClass, visited);
}

} // namespace platform::valueobjects
