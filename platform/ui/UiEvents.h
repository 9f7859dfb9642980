#pragma once
// Events of the screens framework: their type names, a cancellable event and the
// selection-change event of tab bars, lists and drop-down lists.

#include "platform/events/Event.h"

namespace platform::ui {

namespace EventType {
inline const QString Initialize = QStringLiteral("initialize");
inline const QString CreationComplete = QStringLiteral("creationComplete");
inline const QString Change = QStringLiteral("change");
inline const QString Resize = QStringLiteral("resize");
inline const QString UpdateComplete = QStringLiteral("updateComplete");
inline const QString ViewActivate = QStringLiteral("viewActivate");
inline const QString ViewDeactivate = QStringLiteral("viewDeactivate");
inline const QString BackKeyPressed = QStringLiteral("backKeyPressed");
inline const QString MouseUp = QStringLiteral("mouseUp");
} // namespace EventType

// An event whose default action a listener may prevent. Listeners receive it as const Event&,
// so preventing works on a const reference (see preventDefault(const Event &)).
class CancelableEvent : public Event {
public:
    explicit CancelableEvent(QString type) : Event(std::move(type)) {}

    void preventDefault() const { m_prevented = true; }
    [[nodiscard]] bool isDefaultPrevented() const { return m_prevented; }

private:
    mutable bool m_prevented = false;
};

// Prevents the default action of e when it is cancellable; answers whether it was.
inline bool preventDefault(const Event &e)
{
    if (const auto *c = dynamic_cast<const CancelableEvent *>(&e)) {
        c->preventDefault();
        return true;
    }
    return false;
}

// "change" of a selected index; -1 stands for no selection.
class IndexChangeEvent : public Event {
public:
    IndexChangeEvent(int oldIndex, int newIndex, QString type = EventType::Change)
        : Event(std::move(type)), m_oldIndex(oldIndex), m_newIndex(newIndex)
    {
    }

    [[nodiscard]] int oldIndex() const { return m_oldIndex; }
    [[nodiscard]] int newIndex() const { return m_newIndex; }

private:
    int m_oldIndex;
    int m_newIndex;
};

} // namespace platform::ui
