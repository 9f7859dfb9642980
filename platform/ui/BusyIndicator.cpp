/*
 * Draws a ring of fading spokes that turns about once a second while the widget is shown. Showing
 * starts the timer and hiding stops it; each tick advances the step that painting reads and
 * requests a repaint.
 */
#include "platform/ui/BusyIndicator.h"

#include <QPainter>

namespace platform::ui {

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(1000 / Spokes);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % Spokes;
        update();
    });
}

void BusyIndicator::setIncludeInLayout(bool include)
{
    QSizePolicy p = sizePolicy();
    // With include set, the layout keeps the widget's space while it is hidden, so neighbours do
    // not shift.
    p.setRetainSizeWhenHidden(include);
    setSizePolicy(p);
}

void BusyIndicator::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_timer.stop();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max(2.0, side / 10));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < Spokes; ++i) {
        // The spoke at the current step is the darkest; the others fade behind it.
        const int age = (m_step - i + Spokes) % Spokes;
        QColor c = pen.color();
        // Alpha is replaced, not multiplied, so fading does not build up in the reused pen; with
        // 10 spokes, age 5 would give 0.6.
        c.setAlphaF(float(1.0 - 0.8 * age / Spokes));
        pen.setColor(c);
        p.setPen(pen);
        p.save();
        p.rotate(360.0 * i / Spokes);
        p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        p.restore();
    }
}

} // namespace platform::ui
