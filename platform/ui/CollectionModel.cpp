/*
 * Mirrors a collection into m_rows and turns its change events into the matching Qt model signals.
 * setCollection() subscribes and takes the first copy; after that onCollectionChange() edits the
 * copy between the begin and end calls, while rowCount() and data() answer from m_rows alone, so
 * views learn of a row change in step with it. Events that cannot be applied lead to a full reset
 * when the lengths disagree.
 */
#include "platform/ui/CollectionModel.h"

#include "platform/collections/CollectionEvent.h"

namespace platform::ui {

using collections::CollectionEvent;

CollectionModel::CollectionModel(QObject *parent) : QAbstractListModel(parent) {}

void CollectionModel::setCollection(CollectionPtr collection)
{
    beginResetModel();
    // The swap happens inside one reset, and the old subscription ends before its collection is
    // let go.
    m_listener.reset();
    m_collection = std::move(collection);
    if (m_collection) {
        m_listener = listen<CollectionEvent>(*m_collection,
                                             [this](const CollectionEvent &e) { onCollectionChange(e); });
    }
    m_rows = m_collection ? m_collection->toArray() : QList<Value>();
    endResetModel();
}

void CollectionModel::setLabelFunction(LabelFunction f)
{
    m_label = std::move(f);
    // Only text depends on the label, so the rows themselves stay; an empty model has no valid
    // index to report.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::DisplayRole});
}

int CollectionModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CollectionModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Value &v = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_label ? m_label(v) : v.text().value_or(QString());
    case ValueRole:
        return QVariant::fromValue(v);
    default:
        return {};
    }
}

QHash<int, QByteArray> CollectionModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ValueRole, QByteArrayLiteral("value"));
    return names;
}

void CollectionModel::resetRows()
{
    beginResetModel();
    m_rows = m_collection ? m_collection->toArray() : QList<Value>();
    endResetModel();
}

void CollectionModel::onCollectionChange(const CollectionEvent &event)
{
    const auto *ce = &event;
    const int loc = ce->location();
    const int count = int(ce->items().size());
    const int rows = int(m_rows.size());
    switch (ce->kind()) {
    case CollectionEvent::Kind::Add:
        // A break here skips the edit and leaves the length check at the end to decide whether to
        // copy everything again.
        if (loc < 0 || loc > rows || count == 0)
            break;
        beginInsertRows({}, loc, loc + count - 1);
        for (int i = 0; i < count; ++i)
            m_rows.insert(loc + i, ce->items().at(i));
        endInsertRows();
        break;
    case CollectionEvent::Kind::Remove:
        if (loc < 0 || loc + count > rows || count == 0)
            break;
        beginRemoveRows({}, loc, loc + count - 1);
        m_rows.remove(loc, count);
        endRemoveRows();
        break;
    case CollectionEvent::Kind::Replace:
        if (loc < 0 || loc + count > rows || count == 0)
            break;
        for (int i = 0; i < count; ++i)
            m_rows[loc + i] = ce->items().at(i);
        Q_EMIT dataChanged(index(loc), index(loc + count - 1));
        break;
    case CollectionEvent::Kind::Move: {
        const int from = ce->oldLocation();
        if (from < 0 || from + count > rows || loc < 0 || loc + count > rows || count == 0 || from == loc)
            break;
        // Qt counts the destination before the move, the collection after it.
        const int destination = loc > from ? loc + count : loc;
        // Moving the first of A B C D to index 2 gives B C A D: Qt wants 0 to 3, the row it lands
        // before, while the insert below uses 2 because A is already out.
        beginMoveRows({}, from, from + count - 1, {}, destination);
        QList<Value> moved = m_rows.mid(from, count);
        m_rows.remove(from, count);
        for (int i = 0; i < count; ++i)
            m_rows.insert(loc + i, moved.at(i));
        endMoveRows();
        break;
    }
    case CollectionEvent::Kind::Reset:
    case CollectionEvent::Kind::Refresh:
        resetRows();
        // The copy is fresh, so the length check below is not needed.
        return;
    }
    // An event that did not describe the change it made: start over from the collection.
    if (m_collection && m_rows.size() != m_collection->length())
        resetRows();
}

} // namespace platform::ui
