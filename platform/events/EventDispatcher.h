#pragma once
// Listeners by event class with synchronous, re-entrant dispatch: a listener added during a
// dispatch is not called by it, a listener removed during a dispatch is not called after.
//
// Listeners subscribe through typed subscriptions:
//     m_subscriptions += platform::listen<ResultEvent>(service, [this](const ResultEvent &e) { ... });
// The Subscription removes its listener when it goes, and does nothing if the dispatcher went
// first, so a handler never runs after its owner is gone and nothing is cast by hand.

#include "platform/events/Event.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class EventDispatcher;

// Owns one listener; removes it when destroyed or reset. Move-only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription &&other) noexcept
        : m_registry(std::move(other.m_registry)), m_id(std::exchange(other.m_id, 0))
    {
    }
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_registry = std::move(other.m_registry);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;

    // Removes the listener now; safe during a dispatch and after the dispatcher is gone.
    void reset();
    // Whether the listener is still registered with a living dispatcher.
    [[nodiscard]] bool isActive() const;

private:
    friend class EventDispatcher;
    struct Registry;
    Subscription(std::weak_ptr<Registry> registry, std::uint64_t id)
        : m_registry(std::move(registry)), m_id(id)
    {
    }

    std::weak_ptr<Registry> m_registry;
    std::uint64_t m_id = 0;
};

// Subscriptions held together by one owner, all ended with it.
class Subscriptions {
public:
    Subscriptions &operator+=(Subscription subscription)
    {
        m_items.push_back(std::move(subscription));
        return *this;
    }
    void clear() { m_items.clear(); }
    [[nodiscard]] bool empty() const { return m_items.empty(); }

private:
    std::vector<Subscription> m_items;
};

class EventDispatcher {
public:
    using Listener = std::function<void(const Event &)>;

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher &) = delete;
    EventDispatcher &operator=(const EventDispatcher &) = delete;

    // The handler takes const E &; E names its key as E::Type.
    template <typename E, typename F>
    requires std::derived_from<E, Event> && std::invocable<F &, const E &>
        Subscription addEventListener(F handler)
    {
        return subscribe(E::Type, QString(), [handler = std::move(handler)](const Event &e) mutable {
            handler(static_cast<const E &>(e));
        });
    }

    // Only property-change events of the named property.
    template <typename F>
    requires std::invocable<F &, const PropertyChangeEvent &>
        Subscription addPropertyListener(const QString &property, F handler)
    {
        return subscribe(PropertyChangeEvent::Type, property,
                         [handler = std::move(handler)](const Event &e) mutable {
                             handler(static_cast<const PropertyChangeEvent &>(e));
                         });
    }

    [[nodiscard]] bool hasEventListener(const EventKey &type) const;
    // Lets a dispatcher skip building an event nobody can receive.
    [[nodiscard]] bool hasAnyListener() const;

    void dispatchEvent(const Event &event);

protected:
    // Called after a listener for the event class was added (for sources that hold an event
    // until someone listens).
    virtual void listenerAdded(const EventKey &type) { (void)type; }

private:
    Subscription subscribe(const EventKey &type, const QString &property, Listener listener);

    // Made with the first listener: a dispatcher nobody listens to costs one pointer.
    std::shared_ptr<Subscription::Registry> m_registry;
};

template <typename E, typename F> Subscription listen(EventDispatcher &source, F &&handler)
{
    return source.addEventListener<E>(std::forward<F>(handler));
}

template <typename F>
Subscription listenProperty(EventDispatcher &source, const QString &property, F &&handler)
{
    return source.addPropertyListener(property, std::forward<F>(handler));
}

// Listens to one event of a class and then stops listening.
template <typename E, typename F> void listenOnce(EventDispatcher &source, F handler)
{
    auto held = std::make_shared<Subscription>();
    *held = source.addEventListener<E>([held, handler = std::move(handler)](const E &e) mutable {
        auto keep = std::move(*held); // ends the subscription; the handler stays alive until it returns
        handler(e);
    });
}

} // namespace platform
