#pragma once
// The app's launch events. The launch that started the app is held until someone listens for
// it and then delivered on the next turn of the event loop, so a listener that subscribes long
// after start-up still gets it; later launches go to whoever listens then.

#include "platform/events/EventDispatcher.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace platform::extensions {

class InvokeEvent final : public Event {
public:
    static inline const EventKey Type{"app.invoke"};
    explicit InvokeEvent(QStringList arguments) : Event(Type), m_arguments(std::move(arguments)) {}
    [[nodiscard]] const QStringList &arguments() const { return m_arguments; }

private:
    QStringList m_arguments;
};

class LaunchEvents final : public EventDispatcher {
public:
    LaunchEvents() = default;
    // The launch's arguments (the positional ones of a command line).
    void launch(QStringList arguments);
    [[nodiscard]] bool hasHeldLaunch() const { return m_held.has_value(); }

protected:
    void listenerAdded(const EventKey &type) override;

private:
    void deliverSoon();

    std::optional<QStringList> m_held;
    bool m_deliveryPending = false;
    // Context of the queued delivery: it goes with this object.
    QObject m_context;
};

} // namespace platform::extensions
