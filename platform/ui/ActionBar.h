#pragma once
// The bar at the top of a tab: the active view's title and its action widgets, at a fixed
// height in layout units.

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace platform::ui {

class FittedLabel;

class ActionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultHeight = 48;

    explicit ActionBar(QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    void setTitle(const QString &title);

    // Shows these widgets at the bar's right end (they are reparented into the bar). Widgets
    // of the previous content that are not in the new one are hidden and given back to
    // their former parent.
    void setActionContent(const QList<QWidget *> &widgets);
    [[nodiscard]] QList<QWidget *> actionContent() const;

    [[nodiscard]] FittedLabel *titleDisplay() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QPointer<QWidget> formerParent;
    };

    FittedLabel *m_title;
    QHBoxLayout *m_actions;
    QList<Placed> m_placed;
};

} // namespace platform::ui
