/*
 * Builds the window as a stack of navigators above a tab bar, with an optional skin filling the
 * window behind them, and routes selection, input and lifecycle between them. A tab click goes
 * through setSelectedIndex(), which moves the stack, the bar and the navigators' activation
 * together. Until start() has run, selection changes activate nothing; start() then activates
 * whichever navigator is selected. Keys reach backKeyPressed() either through the application-wide
 * filter or through keyPressEvent(), and the input flag gates both the filter and that method.
 */
#include "platform/ui/TabbedViewNavigatorApplication.h"

#include "platform/ui/CallLater.h"
#include "platform/ui/Skin.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace platform::ui {

TabbedViewNavigatorApplication::TabbedViewNavigatorApplication(QWidget *parent, FrameOptions options)
    : QWidget(parent), m_options(options), m_tabbedArea(new QWidget(this)),
      m_stack(new QStackedWidget(m_tabbedArea)), m_tabBar(new TabBar(m_tabbedArea))
{
    setObjectName(QStringLiteral("application"));
    m_tabbedArea->setObjectName(QStringLiteral("tabbedArea"));
    auto *column = new QVBoxLayout(m_tabbedArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_stack, 1);
    column->addWidget(m_tabBar);
    connect(m_tabBar, &TabBar::tabClicked, this, &TabbedViewNavigatorApplication::setSelectedIndex);
    setFocusPolicy(Qt::StrongFocus);
    resize(480, 800);
    // An application-wide filter also sees input to native children (the web view) and keys to
    // whatever holds the focus, which an overlay widget would not: it drops input while input
    // is disabled and takes the back key for the app.
    qApp->installEventFilter(this);
}

TabbedViewNavigatorApplication::~TabbedViewNavigatorApplication()
{
    // Removed first, so that events sent while the children are torn down no longer come back
    // through this object.
    qApp->removeEventFilter(this);
    // Navigators and their views go while this object's dispatcher still exists: views may
    // remove their listeners from it as they go.
    qDeleteAll(std::exchange(m_navigators, {}));
    // Deleted here rather than left to QWidget's child cleanup, which runs only after the
    // dispatcher base is gone.
    delete std::exchange(m_skin, nullptr);
}

void TabbedViewNavigatorApplication::addNavigator(ViewNavigator *navigator)
{
    if (!navigator || m_navigators.contains(navigator))
        return;
    navigator->setApplication(this);
    m_navigators.append(navigator);
    m_stack->addWidget(navigator);
    m_tabBar->addTab(navigator->icon(), navigator->label());
    // The first navigator takes the selection silently. Added before start(), it is left for
    // start() to activate; added later, it is activated at once.
    if (m_selected < 0) {
        m_selected = 0;
        m_stack->setCurrentWidget(navigator);
        m_tabBar->setCurrentIndex(0);
        if (m_started)
            navigator->activate();
    }
}

int TabbedViewNavigatorApplication::indexOf(const ViewNavigator *navigator) const
{
    return int(m_navigators.indexOf(navigator));
}

void TabbedViewNavigatorApplication::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_navigators.size() || index == m_selected)
        return;
    // The old navigator is deactivated while m_selected still names it, and the event goes out
    // last, so listeners find the selection, stack and bar already on the new tab.
    const int old = m_selected;
    if (ViewNavigator *leaving = navigatorAt(old); leaving && m_started)
        leaving->deactivate();
    m_selected = index;
    ViewNavigator *entering = m_navigators[index];
    m_stack->setCurrentWidget(entering);
    m_tabBar->setCurrentIndex(index);
    if (m_started)
        entering->activate();
    dispatchEvent(IndexChangeEvent(old, index));
}

int TabbedViewNavigatorApplication::tabbedAreaHeight() const
{
    return m_tabbedArea->height();
}

void TabbedViewNavigatorApplication::setInputEnabled(bool enabled)
{
    if (enabled == m_inputEnabled)
        return;
    m_inputEnabled = enabled;
    if (m_skin)
        m_skin->setCurrentState(enabled ? QStringLiteral("normal") : QStringLiteral("disabled"));
}

bool TabbedViewNavigatorApplication::isOwnInput(QObject *receiver) const
{
    // Compares top-level windows, so a dialog or popup that is a window of its own keeps its
    // input.
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver)->window() == this;
    if (receiver->isWindowType())
        return receiver == windowHandle();
    return false;
}

bool TabbedViewNavigatorApplication::eventFilter(QObject *watched, QEvent *e)
{
    // Returning true ends delivery before the receiver sees the event. Other types, such as paint
    // and resize, still pass.
    if (!m_inputEnabled) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::Gesture:
        case QEvent::NativeGesture:
            if (isOwnInput(watched))
                return true;
            break;
        default:
            break;
        }
    } else if (e->type() == QEvent::KeyPress && watched != this && isOwnInput(watched)) {
        // The back key belongs to the app even when a page or a text field has the keyboard:
        // Chromium would otherwise take Escape and the story could not be closed by key.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            e->accept();
            backKeyPressed();
            // Delivery must end here: were the key to go on and propagate to keyPressEvent(), one
            // press could close two views.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TabbedViewNavigatorApplication::setSkin(Skin *skin)
{
    if (skin == m_skin)
        return;
    delete std::exchange(m_skin, skin);
    if (!m_skin)
        return;
    m_skin->setParent(this);
    m_skin->setCurrentState(m_inputEnabled ? QStringLiteral("normal") : QStringLiteral("disabled"));
    m_skin->attach(this);
    // A child given to an already visible parent stays hidden until it is shown explicitly.
    m_skin->show();
    layoutChrome();
}

int TabbedViewNavigatorApplication::runtimeDPI() const
{
    // A pixel ratio of 1.5 gives 240, hence a densityScale() of 1.5.
    return qRound(ApplicationDPI * devicePixelRatioF());
}

void TabbedViewNavigatorApplication::start()
{
    if (m_started)
        return;
    // Set before show(), whose showEvent() would otherwise call start() again.
    m_started = true;
    dispatchEvent(InitializeEvent());
    show();
    layoutChrome();
    if (ViewNavigator *nav = selectedNavigator())
        nav->activate();
    // Queued after the first view's own completion, which the activation just scheduled.
    callLater(this, [this] {
        // Applies any pending layout now, so that listeners of the event below read settled sizes.
        if (auto *l = m_tabbedArea->layout())
            l->activate();
        m_creationComplete = true;
        dispatchEvent(CreationCompleteEvent());
    });
}

void TabbedViewNavigatorApplication::backKeyPressed()
{
    // Checked here too, because direct calls do not pass the event filter.
    if (!m_inputEnabled)
        return;
    ViewNavigator *nav = selectedNavigator();
    View *view = nav ? nav->activeView() : nullptr;
    if (!view)
        return;
    BackKeyPressedEvent event;
    // Taken before dispatch to detect navigation by a handler. The length alone is not enough: a
    // pop followed by a push goes 3, 2, 3, and only the changed active view shows it.
    const int length = nav->length();
    view->dispatchEvent(event);
    // A handler that navigated by itself has done the back key's work.
    if (event.isDefaultPrevented() || nav->length() != length || nav->activeView() != view)
        return;
    // The last view of a tab is never popped; back does nothing there.
    if (nav->length() > 1)
        nav->popView();
}

void TabbedViewNavigatorApplication::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutChrome();
    // Sent after the layout, so listeners read the new tabbedAreaHeight().
    dispatchEvent(ResizeEvent());
}

void TabbedViewNavigatorApplication::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) {
        e->accept();
        backKeyPressed();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TabbedViewNavigatorApplication::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore after minimising, and do
    // not start the frame.
    if (!m_started && !e->spontaneous())
        start();
}

void TabbedViewNavigatorApplication::layoutChrome()
{
    // Capped at the window height so the tabbed area never gets a negative one: at height 800, a
    // room of 100 leaves 700 and a room of 900 leaves 0.
    const int room = m_skin ? std::min(m_skin->bannerRoomHeight(), height()) : 0;
    m_tabbedArea->setGeometry(0, 0, width(), height() - room);
    if (m_skin) {
        m_skin->setGeometry(rect());
        m_skin->lower();
    }
}

} // namespace platform::ui
