/*
 * Keeps an ordered list of values together with the filtered view that callers index into, and
 * announces changes to that view. While a filter is applied, m_viewIndex maps each view item to
 * its place in m_source, so an edit by view index has to keep source, view and map in step. Events
 * go out last, because listeners run synchronously and may read the collection.
 */
#include "platform/collections/ArrayCollection.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace platform::collections {

// limit is inclusive: inserting passes length(), the other callers length() - 1, so with an empty
// view those reject every index.
void ArrayCollection::checkIndex(int index, int limit) const
{
    if (index < 0 || index > limit)
        throw std::out_of_range("Index '" + std::to_string(index) + "' specified is out of bounds.");
}

void ArrayCollection::notify(CollectionEvent::Kind kind, int location, QList<Value> items,
                             QList<Value> oldItems)
{
    if (!hasAnyListener())
        return;
    dispatchEvent(CollectionEvent(kind, location, std::move(items), -1, std::move(oldItems)));
}

void ArrayCollection::rebuildView()
{
    m_view.clear();
    m_viewIndex.clear();
    if (!m_filtered)
        return;
    for (qsizetype i = 0; i < m_source.size(); ++i) {
        if (m_applied(m_source[i])) {
            m_view.append(m_source[i]);
            m_viewIndex.append(i);
        }
    }
}

void ArrayCollection::addItem(Value v)
{
    addItemAt(std::move(v), length());
}

void ArrayCollection::addItemAt(Value v, int index)
{
    checkIndex(index, length());
    if (!m_filtered) {
        m_source.insert(index, v);
        notify(CollectionEvent::Kind::Add, index, {std::move(v)});
        return;
    }
    // Past the last view item the value goes to the end of the source. With source a b c d and
    // view b d (map 1, 3), inserting x at 1 gives at = 3 and, if x passes, map 1, 3, 4.
    const qsizetype at = index < m_view.size() ? m_viewIndex[index] : m_source.size();
    m_source.insert(at, v);
    // Needed even when the value fails the filter, since the source items behind it have moved.
    for (qsizetype i = index; i < m_viewIndex.size(); ++i)
        ++m_viewIndex[i];
    if (!passes(v))
        return; // the view is unchanged
    m_view.insert(index, v);
    m_viewIndex.insert(index, at);
    notify(CollectionEvent::Kind::Add, index, {std::move(v)});
}

Value ArrayCollection::removeItemAt(int index)
{
    checkIndex(index, length() - 1);
    Value removed;
    if (!m_filtered) {
        removed = m_source.takeAt(index);
    } else {
        m_source.removeAt(m_viewIndex[index]);
        removed = m_view.takeAt(index);
        m_viewIndex.removeAt(index);
        for (qsizetype i = index; i < m_viewIndex.size(); ++i)
            --m_viewIndex[i];
    }
    notify(CollectionEvent::Kind::Remove, index, {removed});
    return removed;
}

Value ArrayCollection::setItemAt(Value v, int index)
{
    checkIndex(index, length() - 1);
    Value old;
    if (!m_filtered) {
        old = std::exchange(m_source[index], v);
        notify(CollectionEvent::Kind::Replace, index, {std::move(v)}, {old});
        return old;
    }
    old = std::exchange(m_source[m_viewIndex[index]], v);
    if (passes(v)) {
        m_view[index] = v;
        notify(CollectionEvent::Kind::Replace, index, {std::move(v)}, {old});
    } else {
        // The new item does not pass the applied filter, so it leaves the view.
        m_view.removeAt(index);
        // The source kept its length, so later positions stay correct without a shift.
        m_viewIndex.removeAt(index);
        notify(CollectionEvent::Kind::Remove, index, {old});
    }
    return old;
}

void ArrayCollection::removeAll()
{
    if (m_filtered) {
        // Back to front, so the positions still to be removed stay valid.
        for (qsizetype i = m_viewIndex.size() - 1; i >= 0; --i)
            m_source.removeAt(m_viewIndex[i]);
        m_view.clear();
        m_viewIndex.clear();
    } else {
        m_source.clear();
    }
    notify(CollectionEvent::Kind::Reset, -1);
}

void ArrayCollection::setSource(QList<Value> source)
{
    m_source = std::move(source);
    rebuildView();
    notify(CollectionEvent::Kind::Reset, -1);
}

void ArrayCollection::refresh()
{
    // Additions and replacements test against this copy, so a newly set function cannot mix with a
    // view built by the old one.
    m_applied = m_filterFunction;
    m_filtered = bool(m_applied);
    rebuildView();
    notify(CollectionEvent::Kind::Refresh, -1);
}

} // namespace platform::collections
