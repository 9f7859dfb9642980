#pragma once
// Stands for the app's frame in the tests of the overlays: made before an overlay shows, it takes
// Escape and the back key from the whole application, at the window as well as at its widgets,
// as the frame does for its screens. Whatever it takes has got past the overlay.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

class BackKeyTaker : public QObject {
public:
    explicit BackKeyTaker(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~BackKeyTaker() override { qApp->removeEventFilter(this); }

    [[nodiscard]] int taken() const { return m_taken; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_Back)
            return false;
        const bool own = watched->isWidgetType()
                             ? static_cast<QWidget *>(watched)->window() == m_window
                             : watched == static_cast<QObject *>(m_window->windowHandle());
        if (!own)
            return false;
        ++m_taken;
        return true;
    }

private:
    QWidget *m_window;
    int m_taken = 0;
};

// How a back key press reaches the window in a test.
enum class KeyRoute {
    WindowSystem, // to the QWindow, as a key from the window system comes
    Widget,       // sent straight to the window's widget
};

// The ways the back key reaches an overlay in the tests: Escape and Back from the window system,
// and Escape sent to the window.
struct BackKeyPress {
    const char *name;
    Qt::Key key;
    KeyRoute route;
};
inline constexpr BackKeyPress BackKeyPresses[] = {
    {"Escape from the window system", Qt::Key_Escape, KeyRoute::WindowSystem},
    {"back key from the window system", Qt::Key_Back, KeyRoute::WindowSystem},
    {"Escape sent to the window", Qt::Key_Escape, KeyRoute::Widget},
};

inline void pressKey(QWidget *window, Qt::Key key, KeyRoute route)
{
    if (route == KeyRoute::WindowSystem) {
        QTest::keyClick(window->windowHandle(), key);
    } else {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
    }
}

} // namespace testsupport
