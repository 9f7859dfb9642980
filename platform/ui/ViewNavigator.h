#pragma once
// One tab's stack of screens. The stack holds (view class, data) pairs; only the top one has
// a live view while the tab is shown. Views whose destruction policy is Never are kept for
// the whole run, the others are destroyed when covered or when the tab is left and made
// afresh, from the same class and data, when they are shown again.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/ViewClass.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <any>
#include <functional>

class QParallelAnimationGroup;

namespace platform::ui {

class ActionBar;
class TabbedViewNavigatorApplication;
class View;

enum class ViewTransition { Slide, None };

class ViewNavigator : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    static constexpr int TransitionDuration = 250; // ms

    // The first view is made lazily, when the tab is first shown.
    explicit ViewNavigator(ViewClass firstView, QIcon icon = {}, QString label = {},
                           QWidget *parent = nullptr);
    ~ViewNavigator() override;

    [[nodiscard]] const ViewClass &firstViewClass() const { return m_firstView; }
    [[nodiscard]] const QIcon &icon() const { return m_icon; }
    [[nodiscard]] const QString &label() const { return m_label; }

    void pushView(const ViewClass &viewClass, std::any data = {},
                  ViewTransition transition = ViewTransition::Slide);
    // Pops the top view; popping the only one leaves the tab empty until it is shown again,
    // when it starts over from its first view.
    void popView(ViewTransition transition = ViewTransition::Slide);

    // The top view, or nullptr while it is not made (tab never shown, or left and destroyed).
    [[nodiscard]] View *activeView() const;
    // Entries on the stack, made or not.
    [[nodiscard]] int length() const { return int(m_stack.size()); }
    [[nodiscard]] const ViewClass &viewClassAt(int index) const { return m_stack.at(index).viewClass; }
    [[nodiscard]] const std::any &dataAt(int index) const { return m_stack.at(index).data; }

    [[nodiscard]] ActionBar *actionBar() const { return m_actionBar; }
    [[nodiscard]] TabbedViewNavigatorApplication *application() const { return m_application; }
    // Shown by its application: the selected tab of a started frame.
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] bool isTransitionRunning() const { return bool(m_afterTransition); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TabbedViewNavigatorApplication;

    struct Entry {
        ViewClass viewClass;
        std::any data;
        QPointer<View> view;
    };

    void setApplication(TabbedViewNavigatorApplication *app) { m_application = app; }
    void activate();
    void deactivate();

    View *makeView(Entry &entry);
    void showTop();
    // Hides a view that leaves the screen; destroys it unless it is to be kept.
    void retire(Entry *entry, View *view, bool keepIfNever);
    void updateActionBar();
    void slide(View *leaving, View *entering, bool forward, std::function<void()> done);
    void finishTransition();

    ViewClass m_firstView;
    QIcon m_icon;
    QString m_label;
    QList<Entry> m_stack;
    ActionBar *m_actionBar;
    QWidget *m_content;
    TabbedViewNavigatorApplication *m_application = nullptr;
    QPointer<View> m_barView;
    // The bar follows the view on top, and only it.
    Subscriptions m_barSubscriptions;
    QParallelAnimationGroup *m_animation = nullptr;
    std::function<void()> m_afterTransition;
    bool m_active = false;
};

} // namespace platform::ui
