#pragma once
// The event an ArrayCollection dispatches for every change of its contents.

#include "platform/events/Event.h"

#include <QList>

namespace platform::collections {

class CollectionEvent : public Event {
public:
    static inline const EventKey Type{"collectionChange"};
    enum class Kind { Add, Remove, Replace, Move, Reset, Refresh };

    CollectionEvent(Kind kind, int location, QList<Value> items = {}, int oldLocation = -1,
                    QList<Value> oldItems = {})
        : Event(Type), m_kind(kind), m_location(location), m_oldLocation(oldLocation),
          m_items(std::move(items)), m_oldItems(std::move(oldItems))
    {
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Position in the view of the first item concerned; -1 for Reset and Refresh.
    [[nodiscard]] int location() const { return m_location; }
    // Former position for Move; -1 otherwise.
    [[nodiscard]] int oldLocation() const { return m_oldLocation; }
    // Added, removed or moved items; for Replace the new items.
    [[nodiscard]] const QList<Value> &items() const { return m_items; }
    // For Replace the items that were replaced; empty otherwise.
    [[nodiscard]] const QList<Value> &oldItems() const { return m_oldItems; }

private:
    Kind m_kind;
    int m_location;
    int m_oldLocation;
    QList<Value> m_items;
    QList<Value> m_oldItems;
};

} // namespace platform::collections
