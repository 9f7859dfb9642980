#pragma once
// Events dispatched through an EventDispatcher, their keys, and the property-change event.

#include "platform/events/Value.h"

#include <QString>

#include <vector>

namespace platform {

class EventDispatcher;

// The identity of one event class. Listeners match events by the key object itself, never by its
// name, so two classes cannot be confused even if someone gives them the same name; the name is for
// logs, and EventKey::all() lets a test check that the names are unique as well.
class EventKey {
public:
    explicit EventKey(const char *name);
    EventKey(const EventKey &) = delete;
    EventKey &operator=(const EventKey &) = delete;
    ~EventKey() = default;

    [[nodiscard]] const char *name() const { return m_name; }
    [[nodiscard]] QString text() const { return QString::fromLatin1(m_name); }

    // Every key of the program, in the order of their construction.
    [[nodiscard]] static const std::vector<const EventKey *> &all();

    friend bool operator==(const EventKey &a, const EventKey &b) { return &a == &b; }

private:
    const char *m_name;
};

class Event {
public:
    virtual ~Event() = default;

    [[nodiscard]] const EventKey &type() const { return *m_type; }
    // The dispatcher that is dispatching the event; set by dispatchEvent.
    [[nodiscard]] EventDispatcher *target() const { return m_target; }

protected:
    // Only event classes make events, each with its own key.
    explicit Event(const EventKey &type) : m_type(&type) {}
    Event(const Event &) = default;
    Event &operator=(const Event &) = default;

private:
    friend class EventDispatcher;
    const EventKey *m_type;
    mutable EventDispatcher *m_target = nullptr;
};

class PropertyChangeEvent final : public Event {
public:
    static inline const EventKey Type{"propertyChange"};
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
