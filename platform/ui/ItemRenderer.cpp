/*
 * Keeps one row's entry, index and selected state as its List sets them, and paints a translucent
 * highlight when selected. handOver() replaces all three and ends in dataChange();
 * setSelectedState() changes only the selection and ends in selectedChange().
 */
#include "platform/ui/ItemRenderer.h"

#include "platform/ui/List.h"

#include <QPainter>

namespace platform::ui {

ItemRenderer::ItemRenderer(QWidget *parent) : QWidget(parent) {}

List *ItemRenderer::owner() const
{
    return qobject_cast<List *>(parentWidget());
}

void ItemRenderer::setAutoDrawBackground(bool on)
{
    if (on == m_autoDrawBackground)
        return;
    m_autoDrawBackground = on;
    update();
}

void ItemRenderer::handOver(Value data, int index, bool selected)
{
    m_data = std::move(data);
    m_itemIndex = index;
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
    // Runs last, so an override sees the new entry, index and selection together.
    dataChange();
}

void ItemRenderer::setSelectedState(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (m_autoDrawBackground)
        update();
    selectedChange();
}

void ItemRenderer::paintEvent(QPaintEvent *)
{
    if (!m_autoDrawBackground || !m_selected)
        return;
    QPainter p(this);
    QColor c = palette().color(QPalette::Highlight);
    c.setAlpha(90);
    p.fillRect(rect(), c);
}

} // namespace platform::ui
