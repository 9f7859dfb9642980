#pragma once
// A drop-down list for touch screens over a collection of texts. Dispatches "change"
// (IndexChangeEvent) only when the user picks another entry, never on programmatic selection.

#include "platform/events/EventDispatcher.h"

#include <QComboBox>

namespace platform::ui {

class CollectionModel;

class DropDownList : public QComboBox, public EventDispatcher {
    Q_OBJECT
public:
    explicit DropDownList(QWidget *parent = nullptr);

    void setDataProvider(CollectionPtr collection);
    [[nodiscard]] const CollectionPtr &dataProvider() const;

    [[nodiscard]] int selectedIndex() const { return currentIndex(); }
    // Out of range clears the selection; dispatches nothing. Select through this, not
    // QComboBox::setCurrentIndex, so that the next user pick is compared with it.
    void setSelectedIndex(int index);
    [[nodiscard]] Value selectedItem() const;

    [[nodiscard]] CollectionModel *collectionModel() const { return m_model; }

private:
    CollectionModel *m_model;
    int m_lastIndex = -1;
};

} // namespace platform::ui
