#pragma once
// Calls a handler each time a dispatcher announces a change of one named property.
// Stops watching when destroyed; the host must outlive the watcher or call unwatch first.

#include "platform/events/EventDispatcher.h"

namespace platform {

class ChangeWatcher {
public:
    using Handler = std::function<void(const PropertyChangeEvent &)>;

    ChangeWatcher(EventDispatcher &host, const QString &property, Handler handler);
    ~ChangeWatcher() { unwatch(); }
    ChangeWatcher(const ChangeWatcher &) = delete;
    ChangeWatcher &operator=(const ChangeWatcher &) = delete;

    void unwatch();
    [[nodiscard]] const QString &property() const { return m_property; }
    [[nodiscard]] bool isWatching() const { return m_host != nullptr; }

private:
    EventDispatcher *m_host;
    QString m_property;
    EventDispatcher::ListenerId m_id;
};

} // namespace platform
