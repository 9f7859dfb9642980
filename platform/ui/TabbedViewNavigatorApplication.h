#pragma once
// The tabbed application frame: a top-level window with one view navigator per tab, a bottom
// tab bar, a skin drawn behind everything, input enabled or disabled as a whole, the back key,
// density, and the lifecycle events "initialize" and "creationComplete" that start() begins.
// Dispatches "change" (IndexChangeEvent) on every change of the selected tab and "resize"
// when the window is resized.

#include "platform/events/EventDispatcher.h"

#include <QList>
#include <QWidget>

class QStackedWidget;

namespace platform::ui {

class Skin;
class TabBar;
class ViewNavigator;

// What a frame is built with.
struct FrameOptions {
    // Slide transitions between the views of a tab; tests build frames without them.
    bool transitions = true;
};

class TabbedViewNavigatorApplication : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    static constexpr int ApplicationDPI = 160;

    explicit TabbedViewNavigatorApplication(QWidget *parent = nullptr, FrameOptions options = {});
    ~TabbedViewNavigatorApplication() override;

    // Takes ownership. The first navigator added becomes the selected one (no change event).
    void addNavigator(ViewNavigator *navigator);
    [[nodiscard]] const FrameOptions &options() const { return m_options; }
    [[nodiscard]] int navigatorCount() const { return int(m_navigators.size()); }
    [[nodiscard]] ViewNavigator *navigatorAt(int index) const { return m_navigators.value(index); }
    [[nodiscard]] int indexOf(const ViewNavigator *navigator) const;

    [[nodiscard]] int selectedIndex() const { return m_selected; }
    // Out-of-range and unchanged indices are ignored.
    void setSelectedIndex(int index);
    [[nodiscard]] ViewNavigator *selectedNavigator() const { return navigatorAt(m_selected); }

    [[nodiscard]] TabBar *tabBar() const { return m_tabBar; }
    // The navigators and the tab bar: from the top of the window, full width, down to the skin's
    // banner room.
    [[nodiscard]] QWidget *tabbedArea() const { return m_tabbedArea; }
    [[nodiscard]] int tabbedAreaHeight() const;

    // While disabled every mouse, touch, wheel and key input to this window is dropped;
    // nothing is greyed out.
    void setInputEnabled(bool enabled);
    [[nodiscard]] bool isInputEnabled() const { return m_inputEnabled; }

    // Takes ownership and replaces (deletes) the previous skin.
    void setSkin(Skin *skin);
    [[nodiscard]] Skin *skin() const { return m_skin; }

    [[nodiscard]] static constexpr int applicationDPI() { return ApplicationDPI; }
    // 160 times the window's device pixel ratio.
    [[nodiscard]] int runtimeDPI() const;
    [[nodiscard]] double densityScale() const { return runtimeDPI() / double(ApplicationDPI); }

    // Dispatches "initialize", shows the window, makes the selected tab's first view and, on a
    // later frame once that view has completed, dispatches "creationComplete". Once only;
    // showing the window first starts it too.
    void start();
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isCreationComplete() const { return m_creationComplete; }

    // Escape and the platform back key arrive here; also callable directly.
    void backKeyPressed();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class Skin;
    void layoutChrome();
    [[nodiscard]] bool isOwnInput(QObject *receiver) const;

    FrameOptions m_options;
    QList<ViewNavigator *> m_navigators;
    QWidget *m_tabbedArea;
    QStackedWidget *m_stack;
    TabBar *m_tabBar;
    Skin *m_skin = nullptr;
    int m_selected = -1;
    bool m_inputEnabled = true;
    bool m_started = false;
    bool m_creationComplete = false;
};

} // namespace platform::ui
