#pragma once
// Observable ordered list over a plain array of values, with an optional filter that shapes
// the view. Every change of contents dispatches one CollectionEvent before the call returns.

#include "platform/collections/CollectionEvent.h"
#include "platform/events/EventDispatcher.h"

#include <QList>

#include <functional>

namespace platform::collections {

class ArrayCollection : public EventDispatcher {
public:
    using FilterFunction = std::function<bool(const Value &)>;

    explicit ArrayCollection(QList<Value> source = {}) : m_source(std::move(source)) {}

    // Of the view: the filtered items when a filter has been applied, else the source.
    [[nodiscard]] int length() const { return int(view().size()); }
    // Absent when out of range.
    [[nodiscard]] Value getItemAt(int index) const { return view().value(index); }
    // Position in the view of the first identical value, or -1.
    [[nodiscard]] int getItemIndex(const Value &v) const { return int(view().indexOf(v)); }
    [[nodiscard]] QList<Value> toArray() const { return view(); }

    // Appends to the source; shows up in the view when it passes the applied filter.
    void addItem(Value v);
    // Inserts before the view's item at index (0..length()); throws std::out_of_range otherwise.
    void addItemAt(Value v, int index);
    // Removes the view's item at index and answers it; throws std::out_of_range when out of range.
    Value removeItemAt(int index);
    // Replaces the view's item at index and answers the old one; throws std::out_of_range.
    Value setItemAt(Value v, int index);
    // Removes every item of the view from the source (all items when unfiltered); one Reset.
    void removeAll();

    [[nodiscard]] const QList<Value> &source() const { return m_source; }
    // Replaces the source, re-applies the applied filter, dispatches Reset.
    void setSource(QList<Value> source);

    // Takes effect at the next refresh().
    void setFilterFunction(FilterFunction f) { m_filterFunction = std::move(f); }
    [[nodiscard]] const FilterFunction &filterFunction() const { return m_filterFunction; }
    // Applies the filter function (or clears the filter when there is none), dispatches Refresh.
    void refresh();

private:
    [[nodiscard]] const QList<Value> &view() const { return m_filtered ? m_view : m_source; }
    [[nodiscard]] bool passes(const Value &v) const { return !m_applied || m_applied(v); }
    void checkIndex(int index, int limit) const;
    void rebuildView();
    void notify(CollectionEvent::Kind kind, int location, QList<Value> items = {},
                QList<Value> oldItems = {});

    QList<Value> m_source;
    // Filtered items in source order, valid while m_filtered.
    QList<Value> m_view;
    // Source positions of m_view's items.
    QList<qsizetype> m_viewIndex;
    FilterFunction m_filterFunction;
    FilterFunction m_applied;
    bool m_filtered = false;
};

} // namespace platform::collections
