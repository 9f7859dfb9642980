#pragma once
// A horizontal slider whose value changes by the user are events: a click on the track (the
// thumb jumps there), the release of a dragged thumb, or a key. setValue() from code is silent,
// so a position display can move the slider without seeking. While the thumb is held, a data tip
// above it shows the text of the tip function.

#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"

#include <QSlider>

#include <functional>

class QLabel;

namespace platform::ui {

// The value of a slider was changed by the user.
class SliderChangeEvent final : public Event {
public:
    static inline const EventKey Type{"ui.sliderChange"};
    explicit SliderChangeEvent(int value) : Event(Type), m_value(value) {}
    [[nodiscard]] int value() const { return m_value; }

private:
    int m_value;
};

class Slider : public QSlider, public EventDispatcher {
    Q_OBJECT
public:
    using TipFunction = std::function<QString(int value)>;

    explicit Slider(QWidget *parent = nullptr);
    ~Slider() override;

    // The tip's text for a value; unset, the tip shows the value.
    void setDataTipFunction(TipFunction function) { m_tipFunction = std::move(function); }
    [[nodiscard]] QString tipText() const;
    [[nodiscard]] bool isTipShown() const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    [[nodiscard]] QRect handleRect() const;
    [[nodiscard]] int valueAt(const QPoint &pos) const;
    void userChanged();
    void showTip();
    void hideTip();

    TipFunction m_tipFunction;
    QLabel *m_tip = nullptr;
    bool m_dragging = false;
    int m_dragOffset = 0;
};

} // namespace platform::ui
