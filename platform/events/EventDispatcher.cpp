#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

EventDispatcher::ListenerId EventDispatcher::addEventListener(const QString &type, Listener listener)
{
    const ListenerId id = m_nextId++;
    m_entries.push_back(std::make_unique<Entry>(Entry{type, QString(), std::move(listener), id}));
    return id;
}

EventDispatcher::ListenerId EventDispatcher::addPropertyListener(const QString &property, Listener listener)
{
    const ListenerId id = m_nextId++;
    m_entries.push_back(
        std::make_unique<Entry>(Entry{PropertyChangeEvent::Type, property, std::move(listener), id}));
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const auto &e) { return e->id == id; });
    if (it == m_entries.end() || (*it)->removed)
        return;
    if (m_dispatchDepth > 0) {
        // Erasing now would shift the entries a running dispatch is walking by index.
        (*it)->removed = true;
        m_needsCompaction = true;
    } else {
        m_entries.erase(it);
    }
}

bool EventDispatcher::hasEventListener(const QString &type) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&type](const auto &e) { return !e->removed && e->type == type; });
}

void EventDispatcher::dispatchEvent(const Event &event)
{
    if (m_entries.empty())
        return;
    event.m_target = this;
    const QString *property = nullptr;
    if (event.type() == PropertyChangeEvent::Type)
        property = &static_cast<const PropertyChangeEvent &>(event).property();

    ++m_dispatchDepth;
    // Listeners added during this dispatch land past `end` and are not called by it.
    const std::size_t end = m_entries.size();
    for (std::size_t i = 0; i < end; ++i) {
        const Entry &entry = *m_entries[i];
        if (entry.removed || entry.type != event.type())
            continue;
        if (!entry.property.isEmpty() && (!property || entry.property != *property))
            continue;
        entry.listener(event);
    }
    if (--m_dispatchDepth == 0 && m_needsCompaction)
        compact();
}

void EventDispatcher::compact()
{
    std::erase_if(m_entries, [](const auto &e) { return e->removed; });
    m_needsCompaction = false;
}

} // namespace platform
