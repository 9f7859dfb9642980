#pragma once
// What the record tests share: the door to internal members, the records' expected shapes,
// a recorder of property-change events and a present value for a property of any kind.

#include "platform/valueobjects/AliasHookTrace.h"
#include "valueObjects/Atom_link.h"
#include "valueObjects/Channel.h"
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/Enclosure.h"
#include "valueObjects/Guid.h"
#include "valueObjects/Image.h"
#include "valueObjects/Item.h"
#include "valueObjects/Media_content.h"
#include "valueObjects/Player.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "valueObjects/Video.h"

#include <QStringList>

#include <map>
#include <ostream>
#include <span>
#include <vector>

namespace recordtests {
struct Tag;
}

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
namespace platform {
inline void PrintTo(const Value &value, std::ostream *os)
{
    *os << value.debugText().toStdString();
}
} // namespace platform

template <> struct platform::valueobjects::Internal<recordtests::Tag> {
    static ValidationResults validate(RecordBase &r, int index, const Value &v)
    {
        return r.validateProperty(index, v);
    }
    static ValidationResults cache(const RecordBase &r, int index) { return r.validationCache(index); }
    static std::span<const RecordChangeWatcher> watchers(const RecordBase &r)
    {
        return r._changeWatcherArray;
    }
    static bool recordValidityComputed(const RecordBase &r) { return r._cacheInitialized_isValid; }
    static bool propertyValidityComputed(const RecordMetadata &m, int index)
    {
        return m.propertyValidityComputed(index);
    }
    static void invalidate(RecordBase &r, int index) { r.modelObject().invalidateAt(index); }
    static TextListPtr emptyArray(const RecordMetadata &m) { return m.emptyArray(); }
    static RecordMetadata &metadata(const RecordBase &r) { return r.modelObject(); }
    static bool propertyIsValid(RecordBase &r, int index) { return r.modelObject().propertyIsValid(index); }
    static TextListPtr invalidConstraintsField(RecordBase &r) { return r._invalidConstraints; }
    template <typename R> static void singleChild() { R::initRemoteClassAliasSingleChild(); }
    template <typename R> static void allRelated() { R::initRemoteClassAliasAllRelated(); }
};

namespace recordtests {

using Access = platform::valueobjects::Internal<Tag>;
using platform::Value;
using platform::valueobjects::PropertyKind;

struct ExpectedProperty {
    QString name;
    PropertyKind kind;
    QString typeName; // as getPropertyType answers it
    QString collectionBase;
};

struct ExpectedRecord {
    std::vector<ExpectedProperty> properties;
    QStringList relatedHooks; // initRemoteClassAliasSingleChild calls of initRemoteClassAliasAllRelated

    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const auto &p : properties)
            out << p.name;
        return out;
    }
};

// The shapes the records must have, by entity name.
const std::map<QString, ExpectedRecord> &expectedRecords();

// Records every property-change event a dispatcher sends, by property name.
class EventLog {
public:
    explicit EventLog(platform::EventDispatcher &source);
    EventLog(const EventLog &) = delete;
    EventLog &operator=(const EventLog &) = delete;
    [[nodiscard]] QStringList names() const;
    void clear() { m_events.clear(); }
    struct Entry {
        QString property;
        Value oldValue;
        Value newValue;
    };
    [[nodiscard]] const std::vector<Entry> &events() const { return m_events; }

private:
    std::vector<Entry> m_events;
    platform::Subscription m_subscription;
};

// A value a property of the given kind can hold: a text, a new record of its class, a new collection.
Value presentValue(const platform::valueobjects::PropertyInfo &property);

} // namespace recordtests
