/*
 * Sets the by-name contract through which callers inspect a record: lists of property names,
 * lookups for one property, values, availability and validation results. The operations are pure
 * virtual, so a concrete metadata class must supply each one before it can be instantiated. Lists
 * travel as shared TextListPtr pointers, and listeners attach through the EventDispatcher base.
 */
#pragma once
// The entity-metadata base of the value-object runtime: describes a record's properties and
// holds its validity. Every record's metadata class answers these operations.

#include "platform/events/EventDispatcher.h"
#include "platform/valueobjects/Style.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform::valueobjects {

// A forward declaration is enough to declare a function that returns the iterator by value; code
// that calls getAvailableProperties needs AvailablePropertyIterator.h as well.
class AvailablePropertyIterator;

using IdentityMap = std::shared_ptr<QHash<QString, Value>>;

class EntityMetadata : public EventDispatcher {
public:
    [[nodiscard]] virtual QString getEntityName() const = 0;
    [[nodiscard]] virtual TextListPtr getProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getAssociationProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getRequiredProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getDataProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getGuardedProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getUnguardedProperties() const = 0;
    [[nodiscard]] virtual TextListPtr getDependants(const QString &propertyName) const = 0;
    [[nodiscard]] virtual TextListPtr getDependedOnServices() const = 0;
    [[nodiscard]] virtual TextListPtr getCollectionProperties() const = 0;
    [[nodiscard]] virtual QString getCollectionBase(const QString &propertyName) const = 0;
    [[nodiscard]] virtual QString getPropertyType(const QString &propertyName) const = 0;
    [[nodiscard]] virtual AvailablePropertyIterator getAvailableProperties() = 0;
    [[nodiscard]] virtual Value getValue(const QString &propertyName) const = 0;
    virtual void setValue(const QString &propertyName, const Value &value) = 0;
    // An absent answer is distinct from an empty name, so test the optional before using it.
    [[nodiscard]] virtual std::optional<QString> getMappedByProperty(const QString &propertyName) const = 0;
    [[nodiscard]] virtual int getPropertyLength(const QString &propertyName) const = 0;
    [[nodiscard]] virtual bool isAvailable(const QString &propertyName) const = 0;
    [[nodiscard]] virtual IdentityMap getIdentityMap() const = 0;
    // Non-const, which leaves an implementation free to validate and cache on demand, as the
    // generated getters do when they hold no result yet.
    [[nodiscard]] virtual TextListPtr invalidConstraints() = 0;
    [[nodiscard]] virtual TextListPtr validationFailureMessages() = 0;
    [[nodiscard]] virtual TextListPtr getDependantInvalidConstraints(const QString &propertyName) = 0;
    [[nodiscard]] virtual const Style *getStyle(const QString &propertyName) const = 0;
    [[nodiscard]] virtual TextListPtr getPropertyValidationFailureMessages(const QString &propertyName) = 0;
};

} // namespace platform::valueobjects
