#pragma once
// One dynamic value type for by-name access, event payloads and untyped setters:
// absent, text, number, boolean, record, collection, plain array, text list or object.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace platform {

class EventDispatcher;
class Value;

namespace valueobjects {
class IValueObject;
}
namespace collections {
class ArrayCollection;
}

using RecordPtr = std::shared_ptr<valueobjects::IValueObject>;
using CollectionPtr = std::shared_ptr<collections::ArrayCollection>;
using ArrayPtr = std::shared_ptr<const QList<Value>>;
using TextListPtr = std::shared_ptr<const QStringList>;
using ObjectPtr = std::shared_ptr<EventDispatcher>;

class Value {
public:
    enum class Kind { Absent, Text, Number, Boolean, Record, Collection, Array, TextList, Object };

    Value() = default;
    Value(std::nullopt_t) {}
    Value(const QString &text) : m_data(text) {}
    Value(QString &&text) : m_data(std::move(text)) {}
    Value(const char16_t *text) : m_data(QString::fromUtf16(text)) {}
    Value(const std::optional<QString> &text)
    {
        if (text)
            m_data = *text;
    }
    Value(const char *) = delete; // would silently become a boolean
    Value(double number) : m_data(number) {}
    Value(int number) : m_data(double(number)) {}
    Value(bool boolean) : m_data(boolean) {}
    Value(RecordPtr record) { setPtr(std::move(record)); }
    Value(CollectionPtr collection) { setPtr(std::move(collection)); }
    Value(ArrayPtr array) { setPtr(std::move(array)); }
    Value(TextListPtr list) { setPtr(std::move(list)); }
    Value(ObjectPtr object) { setPtr(std::move(object)); }

    // A plain array made from the given values.
    static Value array(QList<Value> values)
    {
        return {std::make_shared<const QList<Value>>(std::move(values))};
    }

    [[nodiscard]] Kind kind() const { return Kind(m_data.index()); }
    [[nodiscard]] bool isAbsent() const { return kind() == Kind::Absent; }
    [[nodiscard]] bool isText() const { return kind() == Kind::Text; }

    // Typed reads: a value of another kind reads as absent (nullptr, nullopt).
    [[nodiscard]] std::optional<QString> text() const;
    [[nodiscard]] std::optional<double> number() const;
    [[nodiscard]] std::optional<bool> boolean() const;
    [[nodiscard]] RecordPtr record() const;
    [[nodiscard]] CollectionPtr collection() const;
    [[nodiscard]] ArrayPtr array() const;
    [[nodiscard]] TextListPtr textList() const;
    [[nodiscard]] ObjectPtr object() const;

    // Texts, numbers and booleans compare by value, everything else by identity.
    [[nodiscard]] bool identical(const Value &other) const { return m_data == other.m_data; }
    friend bool operator==(const Value &a, const Value &b) { return a.identical(b); }

    // For test failure messages only.
    [[nodiscard]] QString debugText() const;

private:
    template <typename P> void setPtr(P ptr)
    {
        if (ptr)
            m_data = std::move(ptr);
    }

    std::variant<std::monostate, QString, double, bool, RecordPtr, CollectionPtr, ArrayPtr, TextListPtr,
                 ObjectPtr>
        m_data;
};

} // namespace platform
