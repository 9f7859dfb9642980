#pragma once
// The record interface that every generated record base implements, and the class-wide
// description of a record that the XML mapping and the by-name operations work from.

#include "platform/events/Value.h"
#include "platform/valueobjects/TextBlock.h"

#include <QString>
#include <QStringView>

#include <exception>
#include <vector>

namespace platform::valueobjects {

enum class PropertyKind { Text, Record, Collection };

struct RecordClass;

struct PropertyInfo {
    QString name;
    PropertyKind kind = PropertyKind::Text;
    // The record type of a Record property, or the element record type of a Collection of
    // records; null for text properties and collections of text.
    const RecordClass *recordClass = nullptr;
};

// One per record class, made once and never changed.
struct RecordClass {
    QString entityName;
    RecordPtr (*create)() = nullptr;
    std::vector<PropertyInfo> properties;
    // The class's alias hook that records holding this class call; does nothing but may be traced.
    void (*initRemoteClassAliasSingleChild)() = nullptr;

    // Index of the named property in declaration order, or -1.
    [[nodiscard]] int indexOf(QStringView name) const
    {
        for (std::size_t i = 0; i < properties.size(); ++i)
            if (properties[i].name == name)
                return int(i);
        return -1;
    }
};

// The error a record or its metadata raises for misuse; the message is the system's own text.
class RecordError : public std::exception {
public:
    explicit RecordError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

class IValueObject {
public:
    virtual ~IValueObject() = default;

    [[nodiscard]] virtual const RecordClass &recordClass() const = 0;
    // Reads a property through its getter.
    [[nodiscard]] virtual Value propertyValue(int index) const = 0;
    // Writes a property through its setter, with its change event and, for a collection
    // property, its conversion of plain arrays and its RecordError for other kinds.
    virtual void setPropertyValue(int index, const Value &value) = 0;
    // Writes a text property from a block of texts, exactly as setPropertyValue with the text
    // would; a record may keep the text in the block until it is read.
    virtual void setPropertyText(int index, const BlockText &text)
    {
        setPropertyValue(index, Value(text.toString()));
    }
};

} // namespace platform::valueobjects
