/*
 * Registers the handler on the host for one property; unwatch() takes it off again and clears the
 * host pointer, so a second call does nothing.
 */
#include "platform/events/ChangeWatcher.h"

namespace platform {

ChangeWatcher::ChangeWatcher(EventDispatcher &host, const QString &property, Handler handler)
    : m_host(&host), m_property(property)
{
    m_id = host.addPropertyListener(property, [handler = std::move(handler)](const Event &e) {
        handler(static_cast<const PropertyChangeEvent &>(e));
    });
}

void ChangeWatcher::unwatch()
{
    if (m_host) {
        m_host->removeEventListener(m_id);
        m_host = nullptr;
    }
}

} // namespace platform
