#pragma once
// A Qt list model over an ArrayCollection, for Qt's item views (the drop-down list). It keeps
// its own copy of the rows so that every change is announced before it shows, as Qt's model
// rules require, although the collection reports changes after they happened.

#include "platform/collections/ArrayCollection.h"
#include "platform/collections/CollectionEvent.h"

#include <QAbstractListModel>

#include <functional>

namespace platform::ui {

class CollectionModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Qt::UserRole answers the entry itself as a platform::Value.
    static constexpr int ValueRole = Qt::UserRole;
    using LabelFunction = std::function<QString(const Value &)>;

    explicit CollectionModel(QObject *parent = nullptr);
    ~CollectionModel() override = default;

    void setCollection(CollectionPtr collection);
    [[nodiscard]] const CollectionPtr &collection() const { return m_collection; }

    // The text shown for an entry; by default the entry's text, or empty.
    void setLabelFunction(LabelFunction f);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void onCollectionChange(const collections::CollectionEvent &e);
    void resetRows();

    CollectionPtr m_collection;
    Subscription m_listener;
    QList<Value> m_rows;
    LabelFunction m_label;
};

} // namespace platform::ui
