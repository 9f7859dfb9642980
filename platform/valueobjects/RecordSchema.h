#pragma once
// Everything class-wide about one record class, made once from its schema: the record class
// the mapping works from, the per-property texts, the metadata's lists and maps.

#include "platform/events/Event.h"
#include "platform/valueobjects/IValueObject.h"
#include "platform/valueobjects/Style.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace platform::valueobjects {

class RecordBase;

// The element type "String" of a schema line: a property or collection element of text.
struct TextElement;

template <typename T> const RecordClass *elementClassOf()
{
    if constexpr (std::is_same_v<T, TextElement>)
        return nullptr;
    else
        return &T::staticRecordClass();
}

// The record class's create function.
template <typename T> RecordPtr createRecord()
{
    return std::make_shared<T>();
}

// One schema line as a generated record hands it over. The texts are literals: they must last
// as long as the program.
struct PropertySpec {
    QStringView name;
    PropertyKind kind;
    QStringView typeToken;                // "String" or the name of a record class
    const RecordClass *(*elementClass)(); // null for text
};

// A record's own change watcher for one property: its callback is the record's change listener
// of the property at the same index. Watchers keep no state of their own, so one table serves
// every record of a class.
struct RecordChangeWatcher {
    const QString *property;
};

struct PropertySchema {
    QString name;
    PropertyKind kind;
    QString typeName;       // "String", "valueObjects.Enclosure", "ArrayCollection"
    QString collectionBase; // element type name of a collection property
    QString requiredMessage;
    QString isValidEvent;
    QString messagesEvent;
    QString collectionError;
    QString kindError; // for a by-name write of a value the property cannot hold
};

class RecordSchema {
public:
    RecordSchema(const QString &entityName, RecordPtr (*create)(), void (*initRemoteClassAliasSingleChild)(),
                 std::span<const PropertySpec> specs);
    RecordSchema(const RecordSchema &) = delete;
    RecordSchema &operator=(const RecordSchema &) = delete;

    [[nodiscard]] int count() const { return int(properties.size()); }
    // Declaration index of the named property, or -1.
    [[nodiscard]] int indexOf(const QString &name) const { return m_index.value(name, -1); }

    // The maps a metadata class makes on its first construction.
    void makeConstructionMaps() const;

    RecordClass recordClass;
    std::vector<PropertySchema> properties;
    std::vector<RecordChangeWatcher> watchers;

    QString entityName;
    TextListPtr emptyArray;
    TextListPtr allProperties;
    TextListPtr allAssociationProperties;
    TextListPtr allRequiredProperties;
    TextListPtr allAlwaysAvailableProperties;
    TextListPtr guardedProperties;
    TextListPtr dataProperties;
    TextListPtr sourceProperties;
    TextListPtr nonDerivedProperties;
    TextListPtr derivedProperties;
    TextListPtr collectionProperties;
    TextListPtr dependedOnServices;
    Style nullStyle;
    // The type map is the same for every object of the class, so it is made once with the class.
    QHash<QString, QString> propertyTypeMap;
    mutable std::optional<QHash<QString, TextListPtr>> dependentsOnMap;
    mutable std::optional<QHash<QString, QString>> collectionBaseMap;

    // What follows the offending name in the metadata's errors.
    QString notDataProperty;
    QString notCollectionProperty;
    QString notProperty;
    QString doesNotExist;
    QString notModifiable;

private:
    QHash<QString, int> m_index;
};

} // namespace platform::valueobjects
