/*
 * Holds launch arguments until an InvokeEvent listener exists, then dispatches them from a
 * zero-delay timer shared by launch() and listenerAdded().
 */
#include "platform/extensions/LaunchEvents.h"

#include <QTimer>

namespace platform::extensions {

void LaunchEvents::launch(QStringList arguments)
{
    m_held = std::move(arguments);
    if (hasEventListener(InvokeEvent::Type))
        deliverSoon();
}

void LaunchEvents::listenerAdded(const EventKey &type)
{
    // Queued: the new listener's subscription is not yet in its owner's hands.
    if (type == InvokeEvent::Type && m_held)
        deliverSoon();
}

void LaunchEvents::deliverSoon()
{
    if (m_deliveryPending)
        return;
    m_deliveryPending = true;
    QTimer::singleShot(0, &m_context, [this] {
        m_deliveryPending = false;
        // The listener may have left since the timer was set; the arguments then stay held.
        if (!m_held || !hasEventListener(InvokeEvent::Type))
            return;
        const InvokeEvent event(std::move(*m_held));
        // Emptied before dispatch, so a launch() made by a listener is not wiped afterwards.
        m_held.reset();
        dispatchEvent(event);
    });
}

} // namespace platform::extensions
