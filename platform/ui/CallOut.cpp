/*
 * Shows one content widget in a frameless pop-up window next to an anchor widget. open() turns the
 * anchor and its window into global rectangles, placement() works out the rectangle from them
 * without touching any widget, and hideEvent() reports every hide through closed().
 */
#include "platform/ui/CallOut.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {

CallOut::CallOut(QWidget *owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("callOut"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("platform--ui--CallOut, #callOut { background: #0c1826; border: 1px solid "
                                 "rgba(255, 255, 255, 110); border-radius: 6px; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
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
    if (!anchor)
        return;
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QWidget *window = anchor->window();
    QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (bounds.isEmpty() && window->screen())
        bounds = window->screen()->availableGeometry();
    setGeometry(placement(anchorRect, size, bounds));
    show();
    raise();
}

void CallOut::hideEvent(QHideEvent *e)
{
    QFrame::hideEvent(e);
    Q_EMIT closed();
}

} // namespace platform::ui
