#include "platform/extensions/StageOverlay.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWindow>

namespace platform::extensions {

namespace {
// Overlays do not push each other: the one raised last stays on top.
constexpr const char *OverlayProperty = "corvaneStageOverlay";
} // namespace

StageOverlay::StageOverlay(QWidget *overlay, std::function<void()> onBackKey)
    : QObject(overlay), m_overlay(overlay), m_onBackKey(std::move(onBackKey))
{
    overlay->setProperty(OverlayProperty, true);
    // Installed after the frame's own filter (the overlay is made when it shows, long after the
    // frame), and application filters run last installed first: this one sees the back key first.
    qApp->installEventFilter(this);
}

StageOverlay::~StageOverlay()
{
    qApp->removeEventFilter(this);
}

bool StageOverlay::isInOverlayWindow(const QObject *receiver) const
{
    QWidget *window = m_overlay->window();
    if (receiver->isWidgetType())
        return static_cast<const QWidget *>(receiver)->window() == window;
    return receiver->isWindowType() && receiver == static_cast<const QObject *>(window->windowHandle());
}

bool StageOverlay::eventFilter(QObject *watched, QEvent *e)
{
    if (!m_overlay || !m_overlay->isVisible())
        return false;
    if (e->type() == QEvent::KeyPress) {
        // A key from the window system reaches the window itself before any widget, and the
        // frame takes the back key there for the screens: the overlay takes it first, at
        // whichever of the two it arrives.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if ((key == Qt::Key_Escape || key == Qt::Key_Back) && isInOverlayWindow(watched)) {
            e->accept();
            if (m_onBackKey)
                m_onBackKey();
            return true;
        }
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (e->type() == QEvent::Resize && widget == m_overlay->parentWidget()) {
        m_overlay->setGeometry(widget->rect());
    } else if ((e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) &&
               widget == m_overlay->parentWidget()) {
        // A new child (a web view made now) lies above the older ones.
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (child != m_overlay && child->isWidgetType() && !child->property(OverlayProperty).toBool())
            m_overlay->raise();
    } else if (e->type() == QEvent::ZOrderChange) {
        if (widget != m_overlay && widget->parentWidget() == m_overlay->parentWidget() &&
            !widget->property(OverlayProperty).toBool())
            m_overlay->raise();
    }
    return false;
}

} // namespace platform::extensions
