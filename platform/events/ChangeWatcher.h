#pragma once
// Calls a handler each time a dispatcher announces a change of one named property. Stops
// watching when destroyed or unwatched; the host may go first.

#include "platform/events/EventDispatcher.h"

namespace platform {

class ChangeWatcher {
public:
    using Handler = std::function<void(const PropertyChangeEvent &)>;

    ChangeWatcher(EventDispatcher &host, const QString &property, Handler handler)
        : m_property(property), m_subscription(listenProperty(host, property, std::move(handler)))
    {
    }

    void unwatch() { m_subscription.reset(); }
    [[nodiscard]] const QString &property() const { return m_property; }
    [[nodiscard]] bool isWatching() const { return m_subscription.isActive(); }

private:
    QString m_property;
    Subscription m_subscription;
};

} // namespace platform
