/*
 * Feeds a combo box from a collection through its CollectionModel and tells user picks apart from
 * other index changes. m_lastIndex holds the selection that the next pick is compared with, so
 * setDataProvider(), setSelectedIndex() and the model's signals refresh it.
 */
#include "platform/ui/DropDownList.h"

#include "platform/ui/CollectionModel.h"
#include "platform/ui/UiEvents.h"

#include <QAbstractItemView>

namespace platform::ui {

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent), m_model(new CollectionModel(this))
{
    setModel(m_model);
    // Finger-sized rows, in the popup too.
    setMinimumHeight(40);
    setStyleSheet(QStringLiteral("QComboBox QAbstractItemView::item { min-height: 44px; }"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // currentIndexChanged fires for programmatic changes and model changes too; activated()
    // only for the user's picks, so the index is tracked here and compared there.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const int old = m_lastIndex;
        // Stored before dispatching, so a handler that calls setSelectedIndex() has the last word.
        m_lastIndex = index;
        if (index != old)
            dispatchEvent(IndexChangeEvent(old, index));
    });
    // These connections follow setModel(), so the combo box's own handlers have already adjusted
    // currentIndex() when it is read; with entry 2 selected, a row inserted above makes it 3.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_lastIndex = currentIndex(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_lastIndex = currentIndex(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_lastIndex = currentIndex(); });
}

void DropDownList::setDataProvider(CollectionPtr collection)
{
    m_model->setCollection(std::move(collection));
    m_lastIndex = currentIndex();
}

const CollectionPtr &DropDownList::dataProvider() const
{
    return m_model->collection();
}

void DropDownList::setSelectedIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    m_lastIndex = currentIndex();
}

Value DropDownList::selectedItem() const
{
    const int i = currentIndex();
    return i >= 0 ? m_model->index(i).data(CollectionModel::ValueRole).value<Value>() : Value();
}

} // namespace platform::ui
