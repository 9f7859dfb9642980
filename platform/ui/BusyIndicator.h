#pragma once
// An animated spinner. It animates only while shown; hidden, it takes no room in a box layout
// unless includeInLayout is set, which keeps its room.

#include <QTimer>
#include <QWidget>

namespace platform::ui {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {28, 28}; }

    [[nodiscard]] bool includeInLayout() const { return sizePolicy().retainSizeWhenHidden(); }
    void setIncludeInLayout(bool include);

    [[nodiscard]] bool isAnimating() const { return m_timer.isActive(); }
    [[nodiscard]] int step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    static constexpr int Spokes = 12;
    QTimer m_timer;
    int m_step = 0;
};

} // namespace platform::ui
