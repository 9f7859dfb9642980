#pragma once
// A plain-text label for texts of any length in a bounded space (a list row, a bar's title). It
// keeps for layout only what its room could ever show (the row it is in, else its window), cut at
// a character boundary, so that a text of a megabyte costs what a screenful costs. Elided (the
// default), it draws whole lines only, with "…" ending the last line that fits, whenever the text
// does not fit; a text that fits is drawn as any label draws it. Not elided, it is clipped as any
// label.
//
// Set the text through this class (setText here is not QLabel's, which is not virtual). text() is
// what the label lays out (the kept beginning: the whole text unless it is huge), fullText() what
// it was given, shownText() what it draws at its present size.

#include "platform/ui/PlainLabel.h"

namespace platform::ui {

class FittedLabel : public PlainLabel {
    Q_OBJECT
public:
    explicit FittedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] const QString &fullText() const { return m_full; }
    [[nodiscard]] QString shownText() const;

    void setElided(bool elided);
    [[nodiscard]] bool isElided() const { return m_elided; }

    // At least this many code units are kept, whatever the room.
    static constexpr qsizetype MinimumKept = 256;
    // The most that a room of this size could show: as many lines as fit, each of as many
    // characters as 2-pixel glyphs allow.
    [[nodiscard]] static qsizetype keptLength(QSize room, int lineSpacing, bool wordWrap);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    [[nodiscard]] QSize room() const;
    [[nodiscard]] QRect textBox() const;
    [[nodiscard]] int textFlags() const;
    // Cuts the text for the present room; the label lays out that.
    void keep();
    [[nodiscard]] QString fitted(const QRect &box) const;

    QString m_full;
    bool m_elided = true;
    QSize m_keptFor;
    mutable QString m_shown;
    mutable QSize m_shownFor;
    mutable bool m_shownValid = false;
};

} // namespace platform::ui
