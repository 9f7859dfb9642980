#include "platform/ui/CallOut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace platform::ui {

CallOut::CallOut(QWidget *owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("callOut"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("platform--ui--CallOut, #callOut { background: #0c1826; border: 1px solid "
                                 "rgba(255, 255, 255, 110); border-radius: 6px; }"));
    // Input on the call-out is its own, never the screens' beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // Shown only when opened, not with its owner.
    hide();
    // While open it lies in the anchor's window, which does not own it.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
}

CallOut::~CallOut()
{
    setWatching(false);
}

void CallOut::setContent(QWidget *content)
{
    // Setting the same widget again must stop here, or the delete below would destroy it.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        layout()->addWidget(m_content);
    }
}

QRect CallOut::placement(const QRect &anchor, QSize size, const QRect &bounds)
{
    const int width = std::clamp(size.width(), 0, std::max(0, bounds.width()));
    const int height = std::clamp(size.height(), 0, std::max(0, bounds.height()));
    int x = anchor.left() + (anchor.width() - width) / 2;
    x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() + 1 - width));
    // With an anchor 20 high at y 100 in bounds from 0 to 160, a call-out 50 high would start at
    // 124 and end at 174, so it goes above, at 100 - 4 - 50 = 46.
    int y = anchor.bottom() + 1 + Gap;
    if (y + height > bounds.bottom() + 1) {
        const int above = anchor.top() - Gap - height;
        y = above >= bounds.top() ? above : std::max(bounds.top(), bounds.bottom() + 1 - height);
    }
    return {x, y, width, height};
}

void CallOut::open(QWidget *anchor, QSize size)
{
    m_anchor = anchor;
    m_size = size;
    if (!anchor)
        return;
    // A child of the window, not a pop-up window: a pop-up would grab the pointer and keep the
    // press that closes it from the control it was meant for.
    QWidget *window = anchor->window();
    if (parentWidget() != window)
        setParent(window);
    place();
    m_open = true;
    show();
    raise();
    setWatching(true);
}

void CallOut::place()
{
    QWidget *window = parentWidget();
    if (!window || !m_anchor || m_anchor->window() != window)
        return;
    const QRect anchorRect(m_anchor->mapTo(window, QPoint(0, 0)), m_anchor->size());
    setGeometry(placement(anchorRect, m_size, window->rect()));
}

void CallOut::setWatching(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    // Application-wide: presses and keys reach the window before any of its widgets, and a press
    // may land on another window altogether.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CallOut::isInOwnWindow(QObject *receiver) const
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window() == window();
    if (receiver->isWindowType())
        return receiver == window()->windowHandle();
    return false;
}

bool CallOut::isOutside(QObject *receiver, QPointF globalPosition) const
{
    return !isInOwnWindow(receiver) ||
           !QRect(mapToGlobal(QPoint(0, 0)), size()).contains(globalPosition.toPoint());
}

bool CallOut::eventFilter(QObject *watched, QEvent *e)
{
    if (!isVisible())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
        // Closed, and the press goes on to what it was made on.
        if (isOutside(watched, static_cast<QSinglePointEvent *>(e)->globalPosition()))
            close();
        break;
    case QEvent::TouchBegin: {
        const auto &points = static_cast<QTouchEvent *>(e)->points();
        if (!points.isEmpty() && isOutside(watched, points.first().globalPosition()))
            close();
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Escape || key == Qt::Key_Back) && isInOwnWindow(watched)) {
            e->accept();
            close();
            return true;
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        // It follows its row as the list scrolls under it, and stays inside a resized window.
        if (watched == m_anchor || watched == parentWidget())
            place();
        break;
    default:
        break;
    }
    return false;
}

void CallOut::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    if (!std::exchange(m_open, false))
        return;
    setWatching(false);
    // Hidden with its window: it stays closed when the window shows again.
    if (!isHidden())
        hide();
    Q_EMIT closed();
}

} // namespace platform::ui
