/*
 * Carries the title, action widgets and lifecycle state of a screen, and reports changes as
 * events. The navigator drives it through completeCreation() and setActiveState(), which together
 * keep "creationComplete" ahead of "viewActivate". Layout passes run directly on resize and layout
 * requests, or once on a later call after invalidateLayout().
 */
#include "platform/ui/View.h"

#include "platform/ui/CallLater.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QEvent>
#include <QLayout>

namespace platform::ui {

View::View(QWidget *parent) : QWidget(parent)
{
    // Transparent: the skin behind the window shows wherever the view's controls do not.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
}

View::~View()
{
    // Action widgets may sit in the action bar, outside this view's children.
    for (const auto &w : std::as_const(m_actionContent))
        delete w.data();
}

void View::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    // The new title is stored before the event goes out, so a listener that calls title() already
    // reads it.
    QString old = std::exchange(m_title, title);
    dispatchEvent(PropertyChangeEvent::update(this, QStringLiteral("title"), Value(old), Value(m_title)));
}

QList<QWidget *> View::actionContent() const
{
    QList<QWidget *> widgets;
    for (const auto &w : m_actionContent) {
        if (w)
            widgets.append(w.data());
    }
    return widgets;
}

// Going from widgets a, b to b, c deletes a later, keeps b where it is and adopts c if it has no
// parent. Null entries are skipped.
void View::setActionContent(const QList<QWidget *> &widgets)
{
    for (const auto &w : std::as_const(m_actionContent)) {
        if (w && !widgets.contains(w.data()))
            w->deleteLater();
    }
    m_actionContent.clear();
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        // Kept out of the view's body until the action bar takes it.
        if (!w->parentWidget())
            w->setParent(this);
        if (w->parentWidget() == this)
            w->hide();
        m_actionContent.append(w);
    }
    dispatchEvent(ActionContentChangeEvent());
}

TabbedViewNavigatorApplication *View::parentApplication() const
{
    return m_navigator ? m_navigator->application() : nullptr;
}

void View::invalidateLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    callLater(this, [this] {
        // Cleared before the pass, so an "updateComplete" listener that invalidates again gets
        // another pass instead of being ignored.
        m_layoutPending = false;
        layoutPass();
    });
}

View *View::enclosingView(const QWidget *w)
{
    for (auto *p = const_cast<QWidget *>(w); p; p = p->parentWidget()) {
        if (auto *v = qobject_cast<View *>(p))
            return v;
    }
    return nullptr;
}

bool View::event(QEvent *e)
{
    // The base class handles the event first, so the pass and its listeners come after the
    // widget's own handling.
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        layoutPass();
    return handled;
}

void View::layoutPass()
{
    if (auto *l = layout())
        l->activate();
    dispatchEvent(UpdateCompleteEvent());
}

void View::completeCreation()
{
    if (m_creationComplete)
        return;
    // Layout is settled first so that "creationComplete" listeners can read real sizes.
    if (auto *l = layout())
        l->activate();
    m_creationComplete = true;
    dispatchEvent(CreationCompleteEvent());
    // Checked after the event: a listener that navigates away clears the flag through
    // setActiveState(false), and the view is then never activated here.
    if (m_activateOnCreationComplete) {
        m_activateOnCreationComplete = false;
        setActiveState(true);
    }
}

void View::setActiveState(bool active)
{
    // Activation asked for too early is remembered until creation completes. If the view is
    // covered before that, the request is cancelled and neither activation event is sent.
    if (active && !m_creationComplete) {
        m_activateOnCreationComplete = true;
        return;
    }
    if (!active)
        m_activateOnCreationComplete = false;
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        dispatchEvent(ViewActivateEvent());
    else
        dispatchEvent(ViewDeactivateEvent());
}

} // namespace platform::ui
