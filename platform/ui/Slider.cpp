/*
 * Turns mouse and key input into value changes and reports those the user has completed as
 * SliderChangeEvent. A press on the thumb starts a drag, moves update the value and the tip, and
 * the release ends the drag and sends the event; a press on the track does it all in one step.
 * m_dragging links the three mouse handlers, so moves and releases without a thumb press are
 * ignored.
 */
#include "platform/ui/Slider.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace platform::ui {

Slider::Slider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // With tracking on, setSliderPosition() changes value() during the drag, which is where
    // tipText() reads the number it shows.
    setTracking(true);
}

Slider::~Slider()
{
    // The tip's parent is the window, so it would outlive the slider if not deleted here.
    delete m_tip;
}

QString Slider::tipText() const
{
    return m_tipFunction ? m_tipFunction(value()) : QString::number(value());
}

bool Slider::isTipShown() const
{
    return m_tip && m_tip->isVisible();
}

QRect Slider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int Slider::valueAt(const QPoint &pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int handle = handleRect().width();
    // The thumb's centre travels the groove's width less one thumb. With a groove of 200, a thumb
    // of 20 and a range of 0..100, a click 100 into the groove gives 90 of 180, hence 50. The
    // minimum of 1 keeps the span positive in a very narrow slider.
    const int span = std::max(1, groove.width() - handle);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos.x() - groove.x() - handle / 2, span,
                                           option.upsideDown);
}

void Slider::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || maximum() == minimum()) {
        e->ignore();
        return;
    }
    const QPoint pos = e->position().toPoint();
    const QRect handle = handleRect();
    if (handle.contains(pos)) {
        m_dragging = true;
        // Remembers where the thumb was gripped so that it doesn't jump: gripped 4 pixels right of
        // centre, a pointer at 64 later counts as 60.
        m_dragOffset = pos.x() - handle.center().x();
        setSliderDown(true);
        showTip();
    } else {
        // A click on the track puts the thumb there and counts at once.
        setValue(valueAt(pos));
        userChanged();
    }
    e->accept();
}

void Slider::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_dragging) {
        e->ignore();
        return;
    }
    setSliderPosition(valueAt(e->position().toPoint() - QPoint(m_dragOffset, 0)));
    showTip();
    e->accept();
}

void Slider::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_dragging) {
        e->ignore();
        return;
    }
    m_dragging = false;
    setSliderDown(false);
    hideTip();
    userChanged();
    e->accept();
}

void Slider::keyPressEvent(QKeyEvent *e)
{
    // A key that leaves the value as it was, such as one pressed at the end of the range, sends no
    // event.
    const int before = value();
    QSlider::keyPressEvent(e);
    if (value() != before)
        userChanged();
}

void Slider::wheelEvent(QWheelEvent *e)
{
    // A wheel turned while scrolling past the screen must not seek.
    e->ignore();
}

void Slider::hideEvent(QHideEvent *e)
{
    hideTip();
    QSlider::hideEvent(e);
}

void Slider::userChanged()
{
    dispatchEvent(SliderChangeEvent(value()));
}

void Slider::showTip()
{
    if (!m_tip) {
        // A child of the window, so that it can stand above the slider's own box.
        m_tip = new QLabel(window());
        m_tip->setObjectName(QStringLiteral("dataTip"));
        m_tip->setTextFormat(Qt::PlainText);
        m_tip->setAlignment(Qt::AlignCenter);
        m_tip->setStyleSheet(QStringLiteral("QLabel { background: rgba(12, 24, 38, 230); color: #ffffff; "
                                            "border: 1px solid rgba(255, 255, 255, 90); border-radius: 4px; "
                                            "padding: 2px 6px; }"));
        m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_tip->setText(tipText());
    m_tip->adjustSize();
    const QRect handle = handleRect();
    const QPoint above = mapTo(window(), QPoint(handle.center().x(), handle.top()));
    m_tip->move(above.x() - m_tip->width() / 2, above.y() - m_tip->height() - 4);
    m_tip->show();
    m_tip->raise();
}

void Slider::hideTip()
{
    if (m_tip)
        m_tip->hide();
}

} // namespace platform::ui
