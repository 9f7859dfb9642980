/*
 * Answers queries about one record by combining the class-wide schema with that record's own
 * state. A property name is first resolved or checked through the schema, and an unknown one
 * mostly ends in a RecordError built from the name and a prepared text. Record-level validity is
 * computed on first demand, before the record's stored lists are handed out. Property changes are
 * stored first and then announced; a change of messages also recomputes the record's validity.
 * With a null _instance, the paths that need the record fall back to an empty list, false, an
 * empty value or a required-value failure.
 */
#include "platform/valueobjects/RecordMetadata.h"

namespace platform::valueobjects {

RecordMetadata::RecordMetadata(const RecordSchema &schema, RecordBase *instance)
    : m_schema(&schema), _instance(instance)
{
    // Must run before any lookup: getDependants and getCollectionBase dereference the optional
    // maps without testing them.
    schema.makeConstructionMaps();
}

TextListPtr RecordMetadata::getDependants(const QString &propertyName) const
{
    // Each name in nonDerivedProperties also has an entry in dependentsOnMap, so past this check
    // the returned pointer is not null.
    if (!m_schema->nonDerivedProperties->contains(propertyName))
        throw RecordError(propertyName + m_schema->notDataProperty);
    return m_schema->dependentsOnMap->value(propertyName);
}

QString RecordMetadata::getCollectionBase(const QString &propertyName) const
{
    if (!m_schema->collectionProperties->contains(propertyName))
        throw RecordError(propertyName + m_schema->notCollectionProperty);
    return m_schema->collectionBaseMap->value(propertyName);
}

QString RecordMetadata::getPropertyType(const QString &propertyName) const
{
    if (m_schema->indexOf(propertyName) < 0)
        throw RecordError(propertyName + m_schema->notProperty);
    return m_schema->propertyTypeMap.value(propertyName);
}

Value RecordMetadata::getValue(const QString &propertyName) const
{
    const int index = m_schema->indexOf(propertyName);
    // A known name can still give an empty Value, through currentValue, when there is no record.
    if (index < 0)
        throw RecordError(propertyName + m_schema->doesNotExist);
    return currentValue(index);
}

void RecordMetadata::setValue(const QString &propertyName, const Value &value)
{
    // The name is checked before the record, so a wrong name throws even with no record, while a
    // valid one is then silently ignored.
    if (!m_schema->nonDerivedProperties->contains(propertyName))
        throw RecordError(propertyName + m_schema->notModifiable);
    if (_instance)
        _instance->setPropertyValue(m_schema->indexOf(propertyName), value);
}

bool RecordMetadata::isAvailable(const QString &propertyName) const
{
    if (m_schema->indexOf(propertyName) < 0)
        throw RecordError(propertyName + m_schema->doesNotExist);
    return true;
}

void RecordMetadata::computeRecordValidityOnce()
{
    // The first computation is stored without an announcement.
    if (_instance && !_instance->_cacheInitialized_isValid)
        _instance->_isValid = _instance->calculateIsValid();
}

TextListPtr RecordMetadata::invalidConstraints()
{
    computeRecordValidityOnce();
    if (!_instance)
        return m_schema->emptyArray;
    return RecordBase::storedList(_instance->_invalidConstraints);
}

TextListPtr RecordMetadata::validationFailureMessages()
{
    computeRecordValidityOnce();
    if (!_instance)
        return m_schema->emptyArray;
    return RecordBase::storedList(_instance->_validationFailureMessages);
}

bool RecordMetadata::isValid()
{
    computeRecordValidityOnce();
    // Without a record the answer is false, although both message lists come back empty in that
    // case.
    return _instance && _instance->_isValid;
}

// Keeps the record's invalid constraints that are also dependants of the property, in the order of
// the invalid list. makeConstructionMaps gives each property an empty dependants list, and such a
// property returns before the record's validity is computed.
TextListPtr RecordMetadata::getDependantInvalidConstraints(const QString &propertyName)
{
    const TextListPtr dependants = getDependants(propertyName);
    if (dependants->isEmpty())
        return m_schema->emptyArray;
    const TextListPtr invalid = invalidConstraints();
    if (invalid->isEmpty())
        return m_schema->emptyArray;
    QStringList found;
    for (const QString &constraint : *invalid)
        if (dependants->contains(constraint))
            found << constraint;
    return std::make_shared<const QStringList>(std::move(found));
}

TextListPtr RecordMetadata::getPropertyValidationFailureMessages(const QString &propertyName)
{
    const int index = m_schema->indexOf(propertyName);
    // Unlike getValue, an unknown name gives an empty list here instead of an error.
    if (index < 0)
        return m_schema->emptyArray;
    return propertyValidationFailureMessages(index);
}

void RecordMetadata::setPropertyIsValid(int index, bool &field, bool value)
{
    if (field == value)
        return;
    // The caller's field holds the new value before the event goes out, so a listener that reads
    // it back sees the same value as the event carries.
    const bool old = std::exchange(field, value);
    fireChangeEvent(m_schema->properties[std::size_t(index)].isValidEvent, Value(old), Value(value));
}

void RecordMetadata::setPropertyFailureMessages(int index, TextListPtr &field, TextListPtr list)
{
    // A null field means nothing was stored yet, so even an empty first list counts as a change.
    // After that contents decide: two separate lists both holding "a", or two empty ones, are no
    // change. The list passed in must not be null, since it is dereferenced.
    const bool changed =
        !field || (list != field && (!field->isEmpty() || !list->isEmpty()) && *field != *list);
    if (!changed)
        return;
    TextListPtr old = std::exchange(field, std::move(list));
    fireChangeEvent(m_schema->properties[std::size_t(index)].messagesEvent, Value(std::move(old)),
                    Value(field));
    // Runs after the messages event, and only for a record whose validity was computed before;
    // otherwise computeRecordValidityOnce does it on demand.
    if (_instance && _instance->_cacheInitialized_isValid)
        _instance->isValid_der(_instance->calculateIsValid());
}

TextListPtr RecordMetadata::failureMessagesOf(const ValidationResults &results) const
{
    if (!results)
        return m_schema->emptyArray;
    QStringList messages;
    messages.reserve(results->size());
    for (const ValidationResult &r : *results)
        messages << r.errorMessage;
    return std::make_shared<const QStringList>(std::move(messages));
}

void RecordMetadata::makeRequiredValidator(Validator &validator, int index)
{
    // The whole validator is replaced first, as assigning it later would discard the two settings
    // below. It receives this as its callback context, so the metadata object must still exist
    // whenever the callback runs.
    validator = Validator(&RecordMetadata::validateThroughRecord, this, index);
    validator.setRequired(true);
    validator.setRequiredFieldError(m_schema->properties[std::size_t(index)].requiredMessage);
}

ValidationResults RecordMetadata::validateThroughRecord(void *metadata, int index, const Value &value)
{
    auto *self = static_cast<RecordMetadata *>(metadata);
    // With no record to ask, the result is the required-value failure, whatever value was passed.
    if (!self->_instance)
        return self->requiredResult(index);
    return self->_instance->validateProperty(index, value);
}

ValidationResults RecordMetadata::requiredResult(int index) const
{
    return std::make_shared<const QList<ValidationResult>>(QList<ValidationResult>{ValidationResult{
        true, QString(), QString(), m_schema->properties[std::size_t(index)].requiredMessage}});
}

void RecordMetadata::fireChangeEvent(const QString &property, Value oldValue, Value newValue)
{
    if (!hasAnyListener())
        return;
    dispatchEvent(PropertyChangeEvent::update(this, property, std::move(oldValue), std::move(newValue)));
}

} // namespace platform::valueobjects
