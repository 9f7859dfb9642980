/*
 * Lays out a stretching title label and a nested row of borrowed action widgets over a translucent
 * black background. Each borrowed widget is recorded with the parent it had before, and the next
 * change of content uses that record to decide what to hand back.
 */
#include "platform/ui/ActionBar.h"

#include "platform/ui/FittedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace platform::ui {

ActionBar::ActionBar(QWidget *parent)
    : QWidget(parent), m_title(new FittedLabel(this)), m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("actionBar"));
    setFixedHeight(DefaultHeight);
    m_title->setObjectName(QStringLiteral("titleDisplay"));
    QFont f = m_title->font();
    f.setBold(true);
    f.setPixelSize(18);
    m_title->setFont(f);
    // Clipped at its end as any label, but laid out only as far as the bar could show.
    m_title->setElided(false);
    // The label's width hint is ignored, so a long title cannot widen the bar; it gets what the
    // actions leave.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(p);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(m_title, 1);
    m_actions->setSpacing(4);
    row->addLayout(m_actions);
}

QString ActionBar::title() const
{
    return m_title->fullText();
}

void ActionBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ActionBar::setActionContent(const QList<QWidget *> &widgets)
{
    for (const Placed &p : std::as_const(m_placed)) {
        // A widget destroyed elsewhere has left a null pointer and needs no return.
        if (!p.widget || widgets.contains(p.widget.data()))
            continue;
        m_actions->removeWidget(p.widget);
        p.widget->hide();
        p.widget->setParent(p.formerParent);
    }
    QList<Placed> placed;
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        // A widget that stays already has the bar as its parent, so its earlier record is carried
        // over; a new one would lose the real former parent.
        auto old =
            std::find_if(m_placed.cbegin(), m_placed.cend(), [w](const Placed &p) { return p.widget == w; });
        placed.append(old != m_placed.cend() ? *old : Placed{w, w->parentWidget()});
        // Adding a kept widget again moves it to the end, so the row follows the new list's order.
        m_actions->addWidget(w);
        w->show();
    }
    m_placed = std::move(placed);
}

QList<QWidget *> ActionBar::actionContent() const
{
    QList<QWidget *> widgets;
    for (const Placed &p : m_placed) {
        if (p.widget)
            widgets.append(p.widget.data());
    }
    return widgets;
}

void ActionBar::paintEvent(QPaintEvent *)
{
    // Semi-transparent, so the skin's colour shows through the bar.
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 140));
}

} // namespace platform::ui
