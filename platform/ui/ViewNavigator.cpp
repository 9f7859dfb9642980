/*
 * Keeps a tab's stack, its live views and its action bar in step. A push or pop on a shown tab
 * first ends any slide, then changes the stack, makes or raises the top view and points the bar at
 * it. A closure then retires the leaving view and activates the entering one, either at once or
 * when the slide ends. On a tab that is not shown only the stack changes, and activate makes the
 * top view later.
 */
#include "platform/ui/ViewNavigator.h"

#include "platform/ui/TabbedViewNavigatorApplication.h"

#include "platform/ui/ActionBar.h"
#include "platform/ui/CallLater.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace platform::ui {

ViewNavigator::ViewNavigator(ViewClass firstView, QIcon icon, QString label, QWidget *parent)
    : QWidget(parent), m_firstView(std::move(firstView)), m_icon(std::move(icon)), m_label(std::move(label)),
      m_actionBar(new ActionBar(this)), m_content(new QWidget(this))
{
    m_content->setObjectName(QStringLiteral("navigatorContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_actionBar);
    column->addWidget(m_content, 1);
    // The views are not in a layout, so the filter is what resizes them with the content area.
    m_content->installEventFilter(this);
    if (!m_firstView.isNull())
        m_stack.append(Entry{m_firstView, {}, {}});
}

ViewNavigator::~ViewNavigator()
{
    if (m_animation)
        m_animation->stop();
    // Dropped without being run, so that teardown activates and retires nothing.
    m_afterTransition = nullptr;
    // Views go while this navigator is whole, those waiting for deletion too: their
    // destructors may still reach it and the application.
    m_stack.clear();
    qDeleteAll(m_content->findChildren<View *>(Qt::FindDirectChildrenOnly));
}

View *ViewNavigator::activeView() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last().view.data();
}

View *ViewNavigator::makeView(Entry &entry)
{
    View *view = entry.viewClass.create();
    if (!view)
        return nullptr;
    view->m_viewClass = entry.viewClass;
    view->m_data = entry.data;
    view->m_navigator = this;
    view->setParent(m_content);
    view->setGeometry(m_content->rect());
    view->show();
    // A guarded pointer: if the view is deleted elsewhere it reads null, and showTop makes a new
    // one.
    entry.view = view;
    // The view's creation completes on the next frame, after its first layout.
    callLater(view, [view] { view->completeCreation(); });
    return view;
}

// Covering a view or leaving its tab passes true, so a view with the Never policy is only hidden.
// A pop passes false and no entry: its entry is gone from the stack, so even a Never view is
// destroyed.
void ViewNavigator::retire(Entry *entry, View *view, bool keepIfNever)
{
    if (!view)
        return;
    view->setActiveState(false);
    if (keepIfNever && view->destructionPolicy() == View::DestructionPolicy::Never) {
        view->hide();
        return;
    }
    // Cleared by hand because the view lives on until its deferred deletion; otherwise showTop
    // could bring back a view that is about to go.
    if (entry && entry->view == view)
        entry->view = nullptr;
    view->hide();
    // Later, not now: the view may be running the very handler that navigated away.
    view->deleteLater();
}

void ViewNavigator::updateActionBar()
{
    View *top = activeView();
    if (m_barView == top)
        return;
    // The handlers below capture the view they follow, so the old ones go before the bar turns to
    // another.
    m_barSubscriptions.clear();
    m_barView = top;
    if (!top) {
        m_actionBar->setTitle(QString());
        m_actionBar->setActionContent({});
        return;
    }
    m_actionBar->setTitle(top->title());
    m_actionBar->setActionContent(top->actionContent());
    m_barSubscriptions += listenProperty(*top, QStringLiteral("title"), [this](const PropertyChangeEvent &e) {
        m_actionBar->setTitle(e.newValue().text().value_or(QString()));
    });
    m_barSubscriptions +=
        listen<ActionContentChangeEvent>(*top, [this, top](const ActionContentChangeEvent &) {
            m_actionBar->setActionContent(top->actionContent());
        });
}

void ViewNavigator::showTop()
{
    if (m_stack.isEmpty())
        return;
    Entry &top = m_stack.last();
    View *view = top.view ? top.view.data() : makeView(top);
    if (!view)
        return;
    // A kept view may still stand where a slide left it, beside the content area, so it is put
    // back in place.
    view->setGeometry(m_content->rect());
    view->show();
    view->raise();
}

void ViewNavigator::activate()
{
    if (m_active)
        return;
    m_active = true;
    // A tab emptied by pops starts over here from its first view, without data.
    if (m_stack.isEmpty() && !m_firstView.isNull())
        m_stack.append(Entry{m_firstView, {}, {}});
    showTop();
    updateActionBar();
    if (View *v = activeView())
        v->setActiveState(true);
}

void ViewNavigator::deactivate()
{
    if (!m_active)
        return;
    // Must run while m_active is still set: the pending closure activates the entering view only
    // on an active tab, and the retire below then deactivates it in turn.
    finishTransition();
    m_active = false;
    if (!m_stack.isEmpty())
        retire(&m_stack.last(), m_stack.last().view, true);
    updateActionBar();
}

void ViewNavigator::pushView(const ViewClass &viewClass, std::any data, ViewTransition transition)
{
    if (viewClass.isNull())
        return;
    finishTransition();
    m_stack.append(Entry{viewClass, std::move(data), {}});
    if (!m_active)
        return; // made when the tab is shown
    // The new entry is already appended, so the covered one is second from the end: index 0 when
    // the stack now holds two, and -1, meaning no leaving view, when it holds one.
    const qsizetype below = m_stack.size() - 2;
    View *leaving = below >= 0 ? m_stack[below].view.data() : nullptr;
    if (leaving)
        leaving->setActiveState(false);
    showTop();
    updateActionBar();
    View *entering = activeView();
    // The closure may run only when the slide ends, so both views are held by guarded pointers.
    // The leaving view is retired through its own entry, found by pointer, so that a later pop
    // makes it afresh if it was destroyed.
    auto done = [this, leaving = QPointer<View>(leaving), entering = QPointer<View>(entering)] {
        for (Entry &e : m_stack) {
            if (leaving && e.view == leaving && leaving != activeView())
                retire(&e, leaving, true);
        }
        if (entering && entering == activeView() && m_active)
            entering->setActiveState(true);
    };
    if (transition == ViewTransition::Slide && leaving && entering)
        slide(leaving, entering, true, std::move(done));
    else
        done();
}

void ViewNavigator::popView(ViewTransition transition)
{
    finishTransition();
    if (m_stack.isEmpty())
        return;
    // Taken off first, so that showTop finds the view beneath, remaking it from its class and data
    // if needed. If nothing is left, showTop does nothing and the bar is blanked.
    Entry popped = m_stack.takeLast();
    View *leaving = popped.view.data();
    if (!m_active) {
        retire(nullptr, leaving, false);
        return;
    }
    if (leaving)
        leaving->setActiveState(false);
    showTop();
    updateActionBar();
    View *entering = activeView();
    auto done = [this, leaving = QPointer<View>(leaving), entering = QPointer<View>(entering)] {
        retire(nullptr, leaving, false);
        if (entering && entering == activeView() && m_active)
            entering->setActiveState(true);
    };
    if (transition == ViewTransition::Slide && leaving && entering)
        slide(leaving, entering, false, std::move(done));
    else
        done();
}

void ViewNavigator::slide(View *leaving, View *entering, bool forward, std::function<void()> done)
{
    // A navigator slides once it is in a frame that slides.
    if (!m_application || !m_application->options().transitions || !isVisible()) {
        done();
        return;
    }
    const int w = m_content->width();
    leaving->raise();
    entering->raise();
    leaving->move(0, 0);
    // With a width of 400, a push starts the entering view at 400 and sends the leaving one to
    // -400; a pop mirrors this.
    entering->move(forward ? w : -w, 0);
    // Stored before the start because finishTransition runs it, whether the slide ends by itself
    // or is cut short. Until then isTransitionRunning is true.
    m_afterTransition = std::move(done);
    m_animation = new QParallelAnimationGroup(this);
    const auto addMove = [this](QWidget *target, QPoint from, QPoint to) {
        auto *a = new QPropertyAnimation(target, "pos", m_animation);
        a->setDuration(TransitionDuration);
        a->setEasingCurve(QEasingCurve::OutCubic);
        a->setStartValue(from);
        a->setEndValue(to);
        m_animation->addAnimation(a);
    };
    addMove(leaving, QPoint(0, 0), QPoint(forward ? -w : w, 0));
    addMove(entering, entering->pos(), QPoint(0, 0));
    connect(m_animation, &QAbstractAnimation::finished, this, &ViewNavigator::finishTransition);
    m_animation->start();
}

void ViewNavigator::finishTransition()
{
    if (m_animation) {
        // The member is emptied before the stop, so a nested call finds no animation. The group is
        // deleted later because this may be running from its own finished signal.
        QParallelAnimationGroup *animation = std::exchange(m_animation, nullptr);
        animation->stop();
        animation->deleteLater();
    }
    // A slide stopped midway leaves the entering view partly across, so it is moved to its end
    // position.
    if (View *top = activeView())
        top->move(0, 0);
    // Emptied before the call: the closure changes view states, and a handler that navigates comes
    // back here and must not run it twice.
    if (auto done = std::exchange(m_afterTransition, nullptr))
        done();
}

bool ViewNavigator::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_content && e->type() == QEvent::Resize) {
        // Keep every live view filling the content area; a slide under way ends at once.
        finishTransition();
        for (Entry &entry : m_stack) {
            if (entry.view)
                entry.view->setGeometry(m_content->rect());
        }
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace platform::ui
