#pragma once
// Events dispatched through an EventDispatcher, and the property-change event.

#include "platform/events/Value.h"

#include <QString>

namespace platform {

class EventDispatcher;

class Event {
public:
    explicit Event(QString type) : m_type(std::move(type)) {}
    virtual ~Event() = default;
    Event(const Event &) = default;
    Event &operator=(const Event &) = default;

    [[nodiscard]] const QString &type() const { return m_type; }
    // The dispatcher that is dispatching the event; set by dispatchEvent.
    [[nodiscard]] EventDispatcher *target() const { return m_target; }

private:
    friend class EventDispatcher;
    QString m_type;
    mutable EventDispatcher *m_target = nullptr;
};

class PropertyChangeEvent : public Event {
public:
    static inline const QString Type = QStringLiteral("propertyChange");
    enum class Kind { Update, Delete };

    PropertyChangeEvent(Kind kind, EventDispatcher *source, QString property, Value oldValue, Value newValue)
        : Event(Type), m_kind(kind), m_source(source), m_property(std::move(property)),
          m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue))
    {
    }

    static PropertyChangeEvent update(EventDispatcher *source, QString property, Value oldValue,
                                      Value newValue)
    {
        return {Kind::Update, source, std::move(property), std::move(oldValue), std::move(newValue)};
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] EventDispatcher *source() const { return m_source; }
    [[nodiscard]] const QString &property() const { return m_property; }
    [[nodiscard]] const Value &oldValue() const { return m_oldValue; }
    [[nodiscard]] const Value &newValue() const { return m_newValue; }

private:
    Kind m_kind;
    EventDispatcher *m_source;
    QString m_property;
    Value m_oldValue;
    Value m_newValue;
};

} // namespace platform
