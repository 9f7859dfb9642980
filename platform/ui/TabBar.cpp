/*
 * Draws the tab buttons and reports taps on them without changing the selection itself. A click is
 * emitted as tabClicked, and the checked button moves only when the owner answers with
 * setCurrentIndex(). m_current is the one record of the selection, and the check states are set
 * from it.
 */
#include "platform/ui/TabBar.h"

#include <QHBoxLayout>
#include <QPainter>

namespace platform::ui {

TabButton::TabButton(const QIcon &icon, const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setIcon(icon);
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize TabButton::sizeHint() const
{
    return {48, TabBar::DefaultHeight};
}

void TabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isChecked())
        p.fillRect(rect(), QColor(255, 255, 255, 60));
    else if (isDown())
        p.fillRect(rect(), QColor(255, 255, 255, 30));

    const bool labelled = !text().isEmpty();
    const int iconSide = labelled ? 28 : 36;
    // In a bar 56 high, a lone icon of 36 is centred with its top at 10. With a label, the icon of
    // 28 covers 6 to 33 and the text starts at 35, leaving it 21 pixels.
    const int top = labelled ? 6 : (height() - iconSide) / 2;
    const QRect iconRect((width() - iconSide) / 2, top, iconSide, iconSide);
    if (!icon().isNull())
        icon().paint(&p, iconRect, Qt::AlignCenter, isChecked() ? QIcon::Normal : QIcon::Disabled);
    if (labelled) {
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, iconRect.bottom() + 2, width(), height() - iconRect.bottom() - 2),
                   Qt::AlignHCenter | Qt::AlignTop, text());
    }
}

TabBar::TabBar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("tabBar"));
    setFixedHeight(DefaultHeight);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
}

void TabBar::addTab(const QIcon &icon, const QString &label)
{
    auto *button = new TabButton(icon, label, this);
    const int index = int(m_buttons.size());
    button->setObjectName(QStringLiteral("tab%1").arg(index));
    m_buttons.append(button);
    m_row->addWidget(button);
    // The frame decides; the button's own check state follows setCurrentIndex.
    connect(button, &QAbstractButton::clicked, this, [this, index] {
        // A checkable button has already toggled itself when clicked arrives. Restoring the states
        // before emitting keeps the current tab checked when it is tapped again or when the owner
        // doesn't switch.
        setCurrentIndex(m_current);
        Q_EMIT tabClicked(index);
    });
    button->setChecked(index == m_current);
}

void TabBar::setCurrentIndex(int index)
{
    // An index outside the tabs becomes -1, so m_current either names an existing button or none.
    m_current = index >= 0 && index < m_buttons.size() ? index : -1;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == m_current);
}

void TabBar::setBaseColour(QRgb colour)
{
    if (colour == m_baseColour)
        return;
    m_baseColour = colour;
    update();
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor base = QColor::fromRgb(m_baseColour);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(125));
    p.fillRect(rect(), g);
}

} // namespace platform::ui
