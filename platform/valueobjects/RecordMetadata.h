#pragma once
// The engine behind every generated metadata class: the query operations of the entity
// metadata answered from the class-wide schema, the record-level validity getters, and the
// rules that each property's named validity members call with their own fields.

#include "platform/valueobjects/AvailablePropertyIterator.h"
#include "platform/valueobjects/EntityMetadata.h"
#include "platform/valueobjects/RecordBase.h"
#include "platform/valueobjects/RecordSchema.h"
#include "platform/valueobjects/Validator.h"

namespace platform::valueobjects {

class RecordMetadata : public EntityMetadata {
public:
    [[nodiscard]] QString getEntityName() const override { return m_schema->entityName; }
    [[nodiscard]] TextListPtr getProperties() const override { return m_schema->allProperties; }
    [[nodiscard]] TextListPtr getAssociationProperties() const override
    {
        return m_schema->allAssociationProperties;
    }
    [[nodiscard]] TextListPtr getRequiredProperties() const override
    {
        return m_schema->allRequiredProperties;
    }
    [[nodiscard]] TextListPtr getDataProperties() const override { return m_schema->dataProperties; }
    [[nodiscard]] TextListPtr getSourceProperties() const { return m_schema->sourceProperties; }
    [[nodiscard]] TextListPtr getNonDerivedProperties() const { return m_schema->nonDerivedProperties; }
    [[nodiscard]] TextListPtr getGuardedProperties() const override { return m_schema->guardedProperties; }
    [[nodiscard]] TextListPtr getUnguardedProperties() const override
    {
        return m_schema->allAlwaysAvailableProperties;
    }
    [[nodiscard]] TextListPtr getDependants(const QString &propertyName) const override;
    [[nodiscard]] TextListPtr getDependedOnServices() const override { return m_schema->dependedOnServices; }
    [[nodiscard]] TextListPtr getCollectionProperties() const override
    {
        return m_schema->collectionProperties;
    }
    [[nodiscard]] QString getCollectionBase(const QString &propertyName) const override;
    [[nodiscard]] QString getPropertyType(const QString &propertyName) const override;
    [[nodiscard]] AvailablePropertyIterator getAvailableProperties() override
    {
        return AvailablePropertyIterator(*this);
    }
    [[nodiscard]] Value getValue(const QString &propertyName) const override;
    void setValue(const QString &propertyName, const Value &value) override;
    [[nodiscard]] std::optional<QString> getMappedByProperty(const QString &) const override
    {
        return std::nullopt;
    }
    [[nodiscard]] int getPropertyLength(const QString &) const override { return 0; }
    [[nodiscard]] bool isAvailable(const QString &propertyName) const override;
    [[nodiscard]] IdentityMap getIdentityMap() const override
    {
        return std::make_shared<QHash<QString, Value>>();
    }
    [[nodiscard]] TextListPtr invalidConstraints() override;
    [[nodiscard]] TextListPtr validationFailureMessages() override;
    [[nodiscard]] TextListPtr getDependantInvalidConstraints(const QString &propertyName) override;
    [[nodiscard]] bool isValid();
    [[nodiscard]] const Style *getStyle(const QString &) const override { return nullptr; }
    [[nodiscard]] TextListPtr getPropertyValidationFailureMessages(const QString &propertyName) override;

protected:
    RecordMetadata(const RecordSchema &schema, RecordBase *instance);

    [[nodiscard]] const Style *nullStyle() const { return &m_schema->nullStyle; }
    // A metadata object held past its record's end answers as if every property were absent.
    [[nodiscard]] RecordBase *instanceRecord() const { return _instance; }
    [[nodiscard]] Value currentValue(int index) const
    {
        return _instance ? _instance->propertyValue(index) : Value();
    }
    void clearValidationCacheOf(int index)
    {
        if (_instance)
            _instance->clearValidationCache(index);
    }
    // Makes the validator of a property over the record's validation callback at that index,
    // required, with the property's required-value message.
    void makeRequiredValidator(Validator &validator, int index);
    // The _der rule of a property's validity: a change is stored, then announced.
    void setPropertyIsValid(int index, bool &field, bool value);
    // The change rule of a property's failure messages, with the record's recomputation.
    void setPropertyFailureMessages(int index, TextListPtr &field, TextListPtr list);
    [[nodiscard]] TextListPtr failureMessagesOf(const ValidationResults &results) const;

private:
    friend class RecordBase;
    template <typename> friend struct Internal;

    // Per-property work by index, generated for each record from its schema.
    virtual bool propertyIsValid(int index) = 0;
    [[nodiscard]] virtual TextListPtr propertyFailureMessagesField(int index) const = 0;
    virtual TextListPtr propertyValidationFailureMessages(int index) = 0;
    [[nodiscard]] virtual bool propertyValidityComputed(int index) const = 0;
    virtual void invalidateAt(int index) = 0;

    // The validators' callback: the record's own validation callback, while the record lives.
    static ValidationResults validateThroughRecord(void *metadata, int index, const Value &value);
    void fireChangeEvent(const QString &property, Value oldValue, Value newValue);
    [[nodiscard]] ValidationResults requiredResult(int index) const;
    void computeRecordValidityOnce();

    // The class-wide members, by their names.
    [[nodiscard]] const TextListPtr &allProperties() const { return m_schema->allProperties; }
    [[nodiscard]] const TextListPtr &emptyArray() const { return m_schema->emptyArray; }
    [[nodiscard]] const QString &entityName() const { return m_schema->entityName; }
    [[nodiscard]] const QHash<QString, QString> &propertyTypeMap() const { return m_schema->propertyTypeMap; }
    [[nodiscard]] const QHash<QString, TextListPtr> &dependentsOnMap() const
    {
        return *m_schema->dependentsOnMap;
    }
    [[nodiscard]] const QHash<QString, QString> &collectionBaseMap() const
    {
        return *m_schema->collectionBaseMap;
    }
    [[nodiscard]] const Style *_nullStyle() const { return &m_schema->nullStyle; }

    const RecordSchema *m_schema;
    // The record that owns this object; cleared when the record goes.
    RecordBase *_instance;
};

} // namespace platform::valueobjects
