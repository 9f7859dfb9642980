#pragma once
// Listeners by event type with synchronous, re-entrant dispatch: a listener added during a
// dispatch is not called by it, a listener removed during a dispatch is not called after.

#include "platform/events/Event.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class EventDispatcher {
public:
    using Listener = std::function<void(const Event &)>;
    using ListenerId = std::uint64_t;

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher &) = delete;
    EventDispatcher &operator=(const EventDispatcher &) = delete;

    ListenerId addEventListener(const QString &type, Listener listener);
    // Calls the listener only for property-change events of the named property.
    ListenerId addPropertyListener(const QString &property, Listener listener);
    void removeEventListener(ListenerId id);
    [[nodiscard]] bool hasEventListener(const QString &type) const;
    // Lets a dispatcher skip building an event nobody can receive.
    [[nodiscard]] bool hasAnyListener() const { return !m_entries.empty(); }

    void dispatchEvent(const Event &event);

    // Listens to one event of a type and then stops listening.
    template <typename F> void listenOnce(const QString &type, F handler)
    {
        auto id = std::make_shared<ListenerId>(0);
        *id = addEventListener(type, [this, id, handler](const Event &e) {
            removeEventListener(*id);
            handler(e);
        });
    }

private:
    struct Entry {
        QString type;
        QString property; // empty: every event of the type
        Listener listener;
        ListenerId id;
        bool removed = false;
    };
    void compact();

    // unique_ptr keeps an entry in place while a dispatch that reached it runs its listener.
    std::vector<std::unique_ptr<Entry>> m_entries;
    ListenerId m_nextId = 1;
    int m_dispatchDepth = 0;
    bool m_needsCompaction = false;
};

} // namespace platform
