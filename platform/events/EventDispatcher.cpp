#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

const std::vector<const EventKey *> &EventKey::all()
{
    static std::vector<const EventKey *> keys;
    return keys;
}

EventKey::EventKey(const char *name) : m_name(name)
{
    const_cast<std::vector<const EventKey *> &>(all()).push_back(this);
}

struct Subscription::Registry {
    struct Entry {
        const EventKey *type;
        QString property; // empty: every event of the type
        EventDispatcher::Listener listener;
        std::uint64_t id;
        bool removed = false;
    };

    void remove(std::uint64_t id)
    {
        auto it = std::find_if(entries.begin(), entries.end(), [id](const auto &e) { return e->id == id; });
        if (it == entries.end() || (*it)->removed)
            return;
        if (dispatchDepth > 0) {
            // Erasing now would shift the entries a running dispatch is walking by index.
            (*it)->removed = true;
            needsCompaction = true;
        } else {
            entries.erase(it);
        }
    }

    [[nodiscard]] bool contains(std::uint64_t id) const
    {
        return std::any_of(entries.begin(), entries.end(),
                           [id](const auto &e) { return e->id == id && !e->removed; });
    }

    // unique_ptr keeps an entry in place while a dispatch that reached it runs its listener.
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t nextId = 1;
    int dispatchDepth = 0;
    bool needsCompaction = false;
};

void Subscription::reset()
{
    if (m_id == 0)
        return;
    if (auto registry = m_registry.lock())
        registry->remove(m_id);
    m_registry.reset();
    m_id = 0;
}

bool Subscription::isActive() const
{
    auto registry = m_registry.lock();
    return registry && registry->contains(m_id);
}

Subscription EventDispatcher::subscribe(const EventKey &type, const QString &property, Listener listener)
{
    if (!m_registry)
        m_registry = std::make_shared<Subscription::Registry>();
    const std::uint64_t id = m_registry->nextId++;
    m_registry->entries.push_back(std::make_unique<Subscription::Registry::Entry>(
        Subscription::Registry::Entry{&type, property, std::move(listener), id}));
    Subscription subscription{m_registry, id};
    listenerAdded(type);
    return subscription;
}

bool EventDispatcher::hasEventListener(const EventKey &type) const
{
    return m_registry && std::any_of(m_registry->entries.begin(), m_registry->entries.end(),
                                     [&type](const auto &e) { return !e->removed && e->type == &type; });
}

bool EventDispatcher::hasAnyListener() const
{
    return m_registry && !m_registry->entries.empty();
}

void EventDispatcher::dispatchEvent(const Event &event)
{
    if (!m_registry || m_registry->entries.empty())
        return;
    // A listener may end the last subscription or destroy this dispatcher's owner's other parts;
    // the registry stays alive until the dispatch has finished walking it.
    const std::shared_ptr<Subscription::Registry> registry = m_registry;
    event.m_target = this;
    const QString *property = nullptr;
    if (event.type() == PropertyChangeEvent::Type)
        property = &static_cast<const PropertyChangeEvent &>(event).property();

    ++registry->dispatchDepth;
    // Listeners added during this dispatch land past `end` and are not called by it.
    const std::size_t end = registry->entries.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto &entry = *registry->entries[i];
        if (entry.removed || entry.type != &event.type())
            continue;
        if (!entry.property.isEmpty() && (!property || entry.property != *property))
            continue;
        entry.listener(event);
    }
    if (--registry->dispatchDepth == 0 && registry->needsCompaction) {
        std::erase_if(registry->entries, [](const auto &e) { return e->removed; });
        registry->needsCompaction = false;
    }
}

} // namespace platform
