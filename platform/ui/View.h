#pragma once
// One screen of a tab: a title, widgets for the action bar, the data it was pushed with, and
// the lifecycle events its navigator sends ("creationComplete", "viewActivate",
// "viewDeactivate", the cancellable "backKeyPressed", and "updateComplete" after each layout
// pass). Views draw no background of their own, so the application skin shows through.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/ViewClass.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <any>

namespace platform::ui {

class TabbedViewNavigatorApplication;
class ViewNavigator;

class View : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    enum class DestructionPolicy {
        Auto,  // destroyed when covered or when another tab is shown; made afresh later
        Never, // kept, hidden, for the whole run
    };

    explicit View(QWidget *parent = nullptr);
    ~View() override;

    [[nodiscard]] const QString &title() const { return m_title; }
    // Dispatches a property change "title" when the text differs.
    void setTitle(const QString &title);

    // The widgets shown in the action bar while this view is on top; the view owns them.
    [[nodiscard]] QList<QWidget *> actionContent() const;
    void setActionContent(const QList<QWidget *> &widgets);

    // What the view was pushed with; set before the view is shown and before creationComplete.
    [[nodiscard]] const std::any &data() const { return m_data; }

    [[nodiscard]] DestructionPolicy destructionPolicy() const { return m_destructionPolicy; }
    void setDestructionPolicy(DestructionPolicy policy) { m_destructionPolicy = policy; }

    // The class this view was made from by its navigator; null for a view made by hand.
    [[nodiscard]] const ViewClass &viewClass() const { return m_viewClass; }
    [[nodiscard]] ViewNavigator *navigator() const { return m_navigator; }
    [[nodiscard]] TabbedViewNavigatorApplication *parentApplication() const;

    // The active view of its tab while that tab is the selected one.
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] bool isCreationComplete() const { return m_creationComplete; }

    // Asks for a layout pass on the next frame; several requests make one pass.
    void invalidateLayout();

    // The view that holds w (w itself included), or nullptr.
    [[nodiscard]] static View *enclosingView(const QWidget *w);

protected:
    bool event(QEvent *e) override;

private:
    friend class ViewNavigator;
    void completeCreation();
    void setActiveState(bool active);
    void layoutPass();

    QString m_title;
    QList<QPointer<QWidget>> m_actionContent;
    std::any m_data;
    DestructionPolicy m_destructionPolicy = DestructionPolicy::Auto;
    ViewClass m_viewClass;
    ViewNavigator *m_navigator = nullptr;
    bool m_active = false;
    bool m_creationComplete = false;
    bool m_activateOnCreationComplete = false;
    bool m_layoutPending = false;
};

} // namespace platform::ui
