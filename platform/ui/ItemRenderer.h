#pragma once
// One row widget of a List. The list recycles renderers: each is handed entries as rows scroll
// into view, and dataChange() runs at every hand-over.

#include "platform/events/Value.h"

#include <QWidget>

namespace platform::ui {

class List;

class ItemRenderer : public QWidget {
    Q_OBJECT
public:
    explicit ItemRenderer(QWidget *parent = nullptr);

    // The entry of the row this renderer shows now.
    [[nodiscard]] const Value &data() const { return m_data; }
    [[nodiscard]] int itemIndex() const { return m_itemIndex; }
    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] List *owner() const;

    // Draws a highlight behind the selected row; renderers that draw their own switch it off.
    [[nodiscard]] bool autoDrawBackground() const { return m_autoDrawBackground; }
    void setAutoDrawBackground(bool on);

protected:
    // The renderer has just been handed an entry (a new one, or the same one again).
    virtual void dataChange() {}
    virtual void selectedChange() {}
    // A tap (press and release without a drag) on this renderer, in its own coordinates.
    virtual void tapped(const QPoint &pos) { Q_UNUSED(pos); }

    void paintEvent(QPaintEvent *e) override;

private:
    friend class List;
    void handOver(Value data, int index, bool selected);
    void setSelectedState(bool selected);

    Value m_data;
    int m_itemIndex = -1;
    bool m_selected = false;
    bool m_autoDrawBackground = true;
};

} // namespace platform::ui
