/*
 * Cuts a text twice: first to the most its room could show, which is what QLabel holds and lays
 * out, then, for painting, to the whole lines that fit the label's present box. A new text, a
 * resize and a font or style change lead to keep(), which cuts again only when the room differs
 * from the one last cut for. Painting goes through shownText(), which has fitted() work out the
 * text and remembers it until the box size changes or m_shownValid is cleared.
 */
#include "platform/ui/FittedLabel.h"

#include "platform/text/TextCut.h"
#include "platform/ui/ItemRenderer.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr QChar Ellipsis(0x2026);
// The height a label measures its text in.
constexpr int MeasureHeight = 2000;

// Line breaks of a text that is to end one line: blanks.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

FittedLabel::FittedLabel(QWidget *parent) : PlainLabel(parent) {}

void FittedLabel::setText(const QString &text)
{
    m_full = text;
    // An invalid size equals no real room, so keep() cuts the new text although the room is the
    // same.
    m_keptFor = QSize();
    keep();
}

void FittedLabel::setElided(bool elided)
{
    if (elided == m_elided)
        return;
    m_elided = elided;
    m_shownValid = false;
    update();
}

qsizetype FittedLabel::keptLength(QSize room, int lineSpacing, bool wordWrap)
{
    // A wrapping room of 400 by 100 with a line spacing of 20 gives 7 lines of 216 code units,
    // 1512 in all; without wrapping it is one line of 216, raised to 256. The inner limits rule
    // out negative counts and a division by zero.
    const qsizetype lines = wordWrap ? std::max(0, room.height()) / std::max(1, lineSpacing) + 2 : 1;
    const qsizetype perLine = std::max(0, room.width()) / 2 + 16;
    return std::max(MinimumKept, lines * perLine);
}

QSize FittedLabel::room() const
{
    // A row's size is the list's to give, a window's its own: neither follows this label's text.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const ItemRenderer *>(w) || w->isWindow())
            return w->size().expandedTo(size());
    }
    return size();
}

void FittedLabel::keep()
{
    const QSize forRoom = room();
    if (forRoom == m_keptFor)
        return;
    m_keptFor = forRoom;
    m_shownValid = false;
    // QLabel's own setText by name: this class's would store the cut text as the full one and call
    // keep() again.
    QLabel::setText(
        text::cutAtCharacter(m_full, keptLength(forRoom, fontMetrics().lineSpacing(), wordWrap())));
}

void FittedLabel::resizeEvent(QResizeEvent *e)
{
    PlainLabel::resizeEvent(e);
    m_shownValid = false;
    keep();
}

void FittedLabel::changeEvent(QEvent *e)
{
    PlainLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_shownValid = false;
        // The line spacing enters the cut, so a new font needs a new cut even in an unchanged
        // room.
        m_keptFor = QSize();
        keep();
    }
}

QRect FittedLabel::textBox() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

int FittedLabel::textFlags() const
{
    return int(alignment()) | Qt::TextExpandTabs | (wordWrap() ? Qt::TextWordWrap : 0);
}

QString FittedLabel::shownText() const
{
    const QRect box = textBox();
    // Margins or a frame can change the box without a resize, so its size is compared as well as
    // the flag.
    if (!m_shownValid || m_shownFor != box.size()) {
        m_shown = fitted(box);
        m_shownFor = box.size();
        m_shownValid = true;
    }
    return m_shown;
}

void FittedLabel::paintEvent(QPaintEvent *e)
{
    const QString shown = shownText();
    if (shown == text()) {
        PlainLabel::paintEvent(e);
        return;
    }
    // As the label draws its text, with the lines that fit.
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, Qt::Alignment(textFlags()))) |
                      int(direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, textBox(), flags, option.palette, isEnabled(), shown, foregroundRole());
}

QString FittedLabel::fitted(const QRect &box) const
{
    const QString &kept = text();
    const bool whole = kept.size() == m_full.size();
    if (!m_elided)
        return kept;
    const QFontMetrics metrics = fontMetrics();
    const int width = std::max(1, box.width());
    if (!wordWrap()) {
        if (whole && metrics.horizontalAdvance(kept) <= width)
            return kept;
        // A text already cut by keep() gets its "…" before it is measured, so it ends in one even
        // where the kept part would fit.
        return metrics.elidedText(whole ? kept : kept + Ellipsis, Qt::ElideRight, width);
    }

    // Measured as the label measures itself: centring would round.
    const int flags = textFlags() & ~int(Qt::AlignVCenter | Qt::AlignHCenter);
    const auto heightOf = [&](const QString &text) {
        return metrics.boundingRect(QRect(0, 0, width, MeasureHeight), flags, text).height();
    };
    if (whole && heightOf(kept) <= box.height())
        return kept;

    // The lines that fit, placed as the label's drawing places them.
    QString laidOut = kept;
    // Replaced one for one, so the line starts found in laidOut are valid positions in kept.
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = metrics.leading();
    QList<qsizetype> starts;
    layout.beginLayout();
    // Cancels the leading added before the first line, which starts at 0. With leading 2, line
    // height 18.5 and a box of 50, the lines end at 18.5, 39.5 and 60.5: two are taken.
    qreal bottom = -leading;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        bottom = std::ceil(bottom + leading);
        line.setPosition(QPointF(0, bottom));
        bottom += line.height();
        // The first line is taken even when it is taller than the box.
        if (bottom > box.height() && !starts.isEmpty())
            break;
        starts.append(line.textStart());
    }
    layout.endLayout();

    // The lines before the last are kept as they are; the last one ends in "…". Should the
    // drawing still need more room, one line fewer.
    for (qsizetype count = starts.size(); count > 0; --count) {
        const qsizetype lastStart = starts.at(count - 1);
        const QString last =
            metrics.elidedText(oneLine(kept.mid(lastStart)) + Ellipsis, Qt::ElideRight, width);
        QString before = kept.left(lastStart);
        // A line that ended by wrapping has no break of its own; without one the drawing could
        // wrap elsewhere.
        if (!before.isEmpty() && !before.endsWith(u'\n'))
            before += u'\n';
        QString shown = before + last;
        if (count == 1 || heightOf(shown) <= box.height())
            return shown;
    }
    // Reached only when the layout gave no line at all, since a count of 1 returns above.
    return {};
}

} // namespace platform::ui
