/*
 * Scrolls a list of equally high rows by one number, the scroll position in pixels, and keeps
 * widgets only for the rows that position puts in view. Input, the spring, resizes and collection
 * changes all lead to setPosition() or layoutRows(), which turns the position into a range of rows
 * and moves renderers between m_rows and the pool m_free. Mouse and touch share press(), move()
 * and release(); the last two do nothing unless a press came first. The selection is held as an
 * index and as the entry itself, so that the entry can be looked up again after the collection
 * reorders.
 */
#include "platform/ui/List.h"

#include "platform/collections/CollectionEvent.h"
#include "platform/ui/ItemRenderer.h"
#include "platform/ui/UiEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace platform::ui {

using collections::CollectionEvent;

List::List(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_spring.setDuration(SpringBackDuration);
    m_spring.setEasingCurve(QEasingCurve::OutCubic);
    // Setting the end values can emit valueChanged before the animation runs; the state check
    // ignores those values.
    connect(&m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_spring.state() == QAbstractAnimation::Running)
            setPosition(std::min(0.0, v.toDouble()));
    });
    // Comes at the natural end and not after stop(), so a press that catches the spring midway
    // leaves the content where it was caught.
    connect(&m_spring, &QVariantAnimation::finished, this, [this] { setPosition(0); });
}

List::~List() = default;

void List::setItemRendererFactory(RendererFactory factory)
{
    m_factory = std::move(factory);
    m_rows.clear();
    m_free.clear();
    // deleteLater() lets a renderer whose own handler led here finish before it goes. The row and
    // pool vectors are emptied first, as they point to the same widgets.
    for (ItemRenderer *r : std::exchange(m_all, {})) {
        r->hide();
        r->deleteLater();
    }
    m_measuredRowHeight = 0;
    layoutRows();
}

void List::setDataProvider(CollectionPtr collection)
{
    m_listener.reset();
    m_collection = std::move(collection);
    if (m_collection) {
        m_listener = listen<CollectionEvent>(*m_collection,
                                             [this](const CollectionEvent &e) { onCollectionChange(e); });
    }
    m_selected = -1;
    m_selectedItem = Value();
    m_spring.stop();
    // layoutRows() hands entries only to empty slots, so rows kept here would go on showing the
    // old collection. The layout below is still needed because setPosition() returns early when
    // the position is already 0.
    releaseAllRows();
    setPosition(0);
    layoutRows();
}

void List::setRowHeight(int height)
{
    m_rowHeight = std::max(0, height);
    layoutRows(true);
}

int List::rowHeight() const
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    // At least 1, since indexAt() and layoutRows() divide by it.
    return std::max(1, m_measuredRowHeight);
}

void List::measureRowHeight()
{
    if (m_rowHeight > 0 || m_measuredRowHeight > 0 || !m_factory)
        return;
    // The measured renderer goes into the pool and serves a row later. The result holds until the
    // factory changes.
    ItemRenderer *r = takeRenderer();
    m_measuredRowHeight = r ? std::max(1, r->sizeHint().height()) : 1;
    if (r)
        m_free.push_back(r);
}

void List::setSelectedIndex(int index)
{
    if (index < 0 || index >= length())
        index = -1;
    selectRow(index);
}

void List::selectRow(int index)
{
    m_selected = index;
    // The index must be -1 or an existing row: the collection is asked without a check.
    m_selectedItem = index >= 0 ? m_collection->getItemAt(index) : Value();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setSelectedState(m_firstRow + int(i) == m_selected);
}

Value List::selectedItem() const
{
    return m_selected >= 0 && m_collection ? m_collection->getItemAt(m_selected) : Value();
}

double List::maxVerticalScrollPosition() const
{
    // Ten rows of 40 in a height of 300 give 100; five such rows fit and give 0.
    return std::max(0.0, double(length()) * rowHeight() - height());
}

void List::setVerticalScrollPosition(double position)
{
    m_spring.stop();
    setPosition(std::clamp(position, 0.0, maxVerticalScrollPosition()));
}

void List::setPosition(double position)
{
    // Sets no limits itself, because a drag and the spring need positions below 0. Rows are laid
    // out before the event goes out, so handlers find renderers that match the new position.
    const double old = m_scroller.m_position;
    if (position == old)
        return;
    m_scroller.m_position = position;
    layoutRows();
    m_scroller.dispatchEvent(PropertyChangeEvent::update(&m_scroller, ListScroller::VerticalScrollPosition,
                                                         Value(old), Value(position)));
}

int List::indexAt(const QPoint &pos) const
{
    if (pos.y() < 0 || pos.y() >= height() || pos.x() < 0 || pos.x() >= width())
        return -1;
    // At position 100 with rows of 40, a point at y 25 gives 125 and so row 3. While pulled to
    // -30, a point at y 10 gives -20, the gap above the first row.
    const double y = pos.y() + m_scroller.m_position;
    if (y < 0)
        return -1;
    const int row = int(y / rowHeight());
    return row < length() ? row : -1;
}

ItemRenderer *List::rendererAt(int index) const
{
    const int slot = index - m_firstRow;
    return slot >= 0 && slot < int(m_rows.size()) ? m_rows[std::size_t(slot)] : nullptr;
}

ItemRenderer *List::takeRenderer()
{
    if (!m_free.empty()) {
        ItemRenderer *r = m_free.back();
        m_free.pop_back();
        return r;
    }
    if (!m_factory)
        return nullptr;
    ItemRenderer *r = m_factory();
    if (!r)
        return nullptr;
    r->setParent(this);
    r->hide();
    m_all.push_back(r);
    return r;
}

void List::releaseAllRows()
{
    for (ItemRenderer *r : m_rows) {
        r->hide();
        m_free.push_back(r);
    }
    m_rows.clear();
}

void List::layoutRows(bool rehandAll)
{
    // Must come before rowHeight() is read, which would otherwise give 1 for a height not measured
    // yet.
    measureRowHeight();
    const int n = length();
    const int h = height();
    const int rh = rowHeight();
    const double pos = m_scroller.m_position;
    if (n == 0 || h <= 0 || !m_factory) {
        releaseAllRows();
        return;
    }
    // At position 100, height 300 and rows of 40, first is 2 and last is 399 / 40, so 9. The -1
    // keeps out a row that would begin exactly at the bottom edge. A position below 0 still starts
    // at row 0.
    const int first = std::max(0, int(std::floor(pos / rh)));
    const int last = std::min(n - 1, int(std::floor((pos + h - 1) / rh)));
    if (rehandAll)
        releaseAllRows();

    // Renderers whose rows stay in view keep them; the others go back to the pool.
    m_scratch.assign(last >= first ? std::size_t(last - first + 1) : 0, nullptr);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int row = m_firstRow + int(i);
        if (row >= first && row <= last) {
            m_scratch[std::size_t(row - first)] = m_rows[i];
        } else {
            m_rows[i]->hide();
            m_free.push_back(m_rows[i]);
        }
    }
    std::swap(m_rows, m_scratch);
    m_firstRow = first;

    const int offset = int(std::floor(pos));
    const int w = width();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int row = first + int(i);
        ItemRenderer *&r = m_rows[i];
        if (!r) {
            r = takeRenderer();
            if (!r) {
                // Cut to the slots already filled, so that m_rows holds no null pointer for the
                // loops that use it unchecked.
                m_rows.resize(i);
                break;
            }
            r->handOver(m_collection->getItemAt(row), row, row == m_selected);
        }
        const QRect g(0, row * rh - offset, w, rh);
        if (r->geometry() != g)
            r->setGeometry(g);
        if (r->isHidden())
            r->show();
    }
}

void List::onCollectionChange(const CollectionEvent &event)
{
    const auto *ce = &event;
    const int count = int(ce->items().size());
    const int loc = ce->location();
    bool rehandAll = false;
    switch (ce->kind()) {
    case CollectionEvent::Kind::Add:
        // With row 3 selected, adding 2 entries at 1 moves the selection to 5.
        if (m_selected >= loc && loc >= 0)
            m_selected += count;
        break;
    case CollectionEvent::Kind::Remove:
        // With row 5 selected, removing 2 entries at 1 moves it to 3, while removing 3 at 4 takes
        // the selected entry itself and clears it.
        if (m_selected >= loc && m_selected < loc + count)
            m_selected = -1;
        else if (m_selected >= loc + count)
            m_selected -= count;
        break;
    case CollectionEvent::Kind::Replace:
        break; // the selected row stays selected, whatever it now holds
    case CollectionEvent::Kind::Move:
        m_selected = m_collection->getItemIndex(m_selectedItem);
        break;
    case CollectionEvent::Kind::Reset:
        m_selected = -1;
        rehandAll = true;
        break;
    case CollectionEvent::Kind::Refresh:
        // The selected entry stays selected while it passes the new filter.
        m_selected = m_selectedItem.isAbsent() ? -1 : m_collection->getItemIndex(m_selectedItem);
        rehandAll = true;
        break;
    }
    if (m_selected >= length())
        m_selected = -1;
    m_selectedItem = m_selected >= 0 ? m_collection->getItemAt(m_selected) : Value();

    // During a press the content is not pulled from under the pointer; the next drag step applies
    // the limit.
    if (m_scroller.m_position > maxVerticalScrollPosition() && !m_pressed)
        setPosition(maxVerticalScrollPosition());
    layoutRows(rehandAll);
    // Rows that kept their renderer but now show another entry are handed over again.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // layoutRows() keeps renderers by row number, so after an insertion above, a kept renderer
        // has the right row but the wrong entry.
        const int row = m_firstRow + int(i);
        const Value item = m_collection->getItemAt(row);
        ItemRenderer *r = m_rows[i];
        if (r->itemIndex() != row || !r->data().identical(item))
            r->handOver(item, row, row == m_selected);
        else
            r->setSelectedState(row == m_selected);
    }
}

void List::press(const QPointF &local, const QPointF &global)
{
    m_spring.stop();
    m_pressed = true;
    m_dragging = false;
    m_movedAway = false;
    m_pressGlobal = global;
    m_pressLocal = local;
    m_pressGlobalY = global.y();
    m_pressPosition = m_scroller.m_position;
}

void List::move(const QPointF &global)
{
    if (!m_pressed)
        return;
    const int distance = QApplication::startDragDistance();
    // Sideways movement counts too, and coming back does not undo it: the press is no longer a
    // tap, though it may not be a drag.
    if ((global - m_pressGlobal).manhattanLength() >= distance)
        m_movedAway = true;
    // Measured from the press, not the last move: pressed at position 100, a pointer 30 higher
    // gives 130.
    const double dy = global.y() - m_pressGlobalY;
    if (!m_dragging && std::abs(dy) < distance)
        return;
    m_dragging = true;
    // Past the top the content follows the pointer (below 0); past the bottom it stops.
    setPosition(std::min(m_pressPosition - dy, maxVerticalScrollPosition()));
}

void List::release(const QPointF &local, bool cancelled)
{
    if (!m_pressed)
        return;
    // Cleared before any handler runs, so that a nested release() returns at once.
    m_pressed = false;
    const bool wasDrag = std::exchange(m_dragging, false);
    // A release away from the press is no tap, even when no move came in between.
    const bool tap = !wasDrag && !cancelled && !m_movedAway &&
                     (local - m_pressLocal).manhattanLength() < QApplication::startDragDistance();
    // A handler may delete the list, so this is checked after each call out before a member is
    // touched.
    QPointer<List> self(this);
    if (tap) {
        const int row = indexAt(local.toPoint());
        if (row >= 0) {
            ItemRenderer *r = rendererAt(row);
            if (row != m_selected) {
                const int old = m_selected;
                selectRow(row);
                dispatchEvent(IndexChangeEvent(old, row));
                if (!self)
                    return;
            }
            // The renderer may have been recycled by a handler; only tap it if it still shows the row.
            if (r && rendererAt(row) == r)
                r->tapped((local - QPointF(r->pos())).toPoint());
            if (!self)
                return;
        }
    }
    if (!cancelled) {
        dispatchEvent(MouseUpEvent());
        if (!self)
            return;
    }
    if (tap) {
        dispatchEvent(ClickEvent());
        if (!self)
            return;
    }
    // Read after the handlers, which may have scrolled. A cancelled press springs back too.
    if (m_scroller.m_position < 0) {
        m_spring.stop();
        m_spring.setStartValue(m_scroller.m_position);
        m_spring.setEndValue(0.0);
        m_spring.start();
    }
}

void List::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    press(e->position(), e->globalPosition());
    e->accept();
}

void List::mouseMoveEvent(QMouseEvent *e)
{
    if (!(e->buttons() & Qt::LeftButton) || !m_pressed) {
        QWidget::mouseMoveEvent(e);
        return;
    }
    move(e->globalPosition());
    e->accept();
}

void List::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // Stop tracking before anything the handlers do.
    release(e->position(), false);
    e->accept();
}

bool List::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *te = static_cast<QTouchEvent *>(e);
        // Accepting the touch keeps its later updates coming here and stops Qt from making mouse
        // events of it, which would press a second time.
        e->accept();
        if (e->type() == QEvent::TouchCancel) {
            m_touchId = -1;
            release(m_pressLocal, true);
            return true;
        }
        for (const QEventPoint &p : te->points()) {
            // Follows the first finger only; others are ignored until it lifts.
            if (m_touchId < 0 && p.state() == QEventPoint::Pressed) {
                m_touchId = p.id();
                press(p.position(), p.globalPosition());
            } else if (p.id() == m_touchId) {
                if (p.state() == QEventPoint::Released) {
                    // Reset before release(), whose handlers may delete the list; nothing is
                    // touched after it.
                    m_touchId = -1;
                    release(p.position(), false);
                    return true;
                }
                move(p.globalPosition());
            }
        }
        return true;
    }
    case QEvent::UngrabMouse:
        // The mouse grab was lost without a button release, so the press ends without tap or
        // click. Touch presses end through their own events.
        if (m_touchId < 0 && m_pressed)
            release(m_pressLocal, true);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void List::wheelEvent(QWheelEvent *e)
{
    // A wheel notch is 120 units and scrolls three rows: with rows of 40, one notch up takes
    // position 200 to 80.
    double delta = 0;
    if (!e->pixelDelta().isNull())
        delta = e->pixelDelta().y();
    else
        delta = e->angleDelta().y() / 120.0 * 3 * rowHeight();
    if (delta == 0) {
        e->ignore();
        return;
    }
    m_spring.stop();
    setPosition(std::clamp(m_scroller.m_position - delta, 0.0, maxVerticalScrollPosition()));
    e->accept();
}

void List::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!m_pressed && m_scroller.m_position > maxVerticalScrollPosition())
        setPosition(maxVerticalScrollPosition());
    // Needed even when the position stays, since a new size changes the rows in view and their
    // width.
    layoutRows();
}

} // namespace platform::ui
