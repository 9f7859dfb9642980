// Labels for texts of any length: only what the room could show is laid out, whole lines are
// drawn with "…" on the last that fits; and tooltips that show outside text as the characters
// it is.
#include "platform/ui/FittedLabel.h"
#include "platform/ui/ItemRenderer.h"
#include "platform/ui/PlainToolTip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

using platform::ui::FittedLabel;
using platform::ui::plainToolTip;

namespace {

const QChar Ellipsis(0x2026);

// Repeats a 48-character sentence until there is enough and cuts it to exactly size characters, so
// a cut can fall inside a word or just after a blank: words(40) ends in "and " with its blank.
// That is why comparisons with drawn text go through simplified().
QString words(qsizetype size)
{
    QString out;
    while (out.size() < size)
        out += QStringLiteral("Okafor turns on the edge of the box and shoots. ");
    out.truncate(size);
    return out;
}

// What the label draws, its blanks and line ends made one, without its ellipsis.
QString drawnWords(const FittedLabel &label)
{
    // A wrapped label may break a line where the source has a blank, so both sides must be
    // simplified before they can be compared as a prefix.
    QString shown = label.shownText();
    shown.remove(Ellipsis);
    return shown.simplified();
}

// Measures the shown text again with the label's own font, width and wrapping, in a box far taller
// than any label here, so that the result is the height the lines need and not the height they
// were given.
int drawnHeight(const FittedLabel &label)
{
    const int flags = int(Qt::AlignLeft | Qt::AlignTop) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    return label.fontMetrics()
        .boundingRect(QRect(0, 0, label.contentsRect().width(), 100000), flags, label.shownText())
        .height();
}

// One label size and text length. The flag fits says whether the whole text has room, and so which
// half of the test applies.
struct FitCase {
    const char *name;
    QSize size;
    bool wordWrap;
    qsizetype length;
    bool fits;
};

class Fits : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fits, WholeLinesWithAnEllipsisOnTheLastThatFits)
{
    const FitCase &c = GetParam();
    // The window is never shown. Its size still matters: with no list row around the label, it
    // bounds how much of the text is kept.
    QWidget window;
    window.resize(480, 800);
    FittedLabel label(&window);
    label.setWordWrap(c.wordWrap);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setGeometry(QRect(QPoint(10, 10), c.size));
    const QString text = words(c.length);
    label.setText(text);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.fullText(), text);

    // A text with room is left untouched: no ellipsis, and kept and shown text are both the whole.
    if (c.fits) {
        EXPECT_EQ(label.shownText(), text);
        EXPECT_EQ(label.text(), text);
        return;
    }
    EXPECT_TRUE(label.shownText().endsWith(Ellipsis)) << label.shownText().toStdString();
    EXPECT_TRUE(text.simplified().startsWith(drawnWords(label))) << label.shownText().toStdString();
    // An empty string is a prefix of everything, so without this line a label that drew nothing
    // but "…" would pass the check above.
    EXPECT_FALSE(drawnWords(label).isEmpty());
    EXPECT_LE(drawnHeight(label), label.contentsRect().height()) << "no line is cut at the bottom";
    // With a line spacing of 17 and a height of 60, three lines take 51; a fourth would need 68,
    // which is at least 59, so three is the most that fits. The one pixel taken off is slack for
    // rounding.
    if (c.wordWrap) {
        // As many lines as fit: one more would not.
        const int lines = drawnHeight(label) / label.fontMetrics().lineSpacing();
        EXPECT_GE((lines + 1) * label.fontMetrics().lineSpacing(), label.contentsRect().height() - 1);
    } else {
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.shownText()), label.contentsRect().width());
    }
    // Laid out: a bounded beginning of the text, however long it is.
    EXPECT_LE(label.text().size(),
              FittedLabel::keptLength(window.size(), label.fontMetrics().lineSpacing(), true));
    // text() holds the kept beginning without an ellipsis; only shownText() carries one. The
    // caller's whole text stays in fullText().
    EXPECT_TRUE(text.startsWith(label.text()));
}

// The megabyte cases (1 << 20 is 1048576 characters) use the same boxes as the 2000-character
// ones, so the bound on the kept text must hold whatever the length.
INSTANTIATE_TEST_SUITE_P(FittedLabel, Fits,
                         ::testing::Values(FitCase{"shortFits", QSize(300, 60), true, 40, true},
                                           FitCase{"shortLineFits", QSize(300, 20), false, 20, true},
                                           FitCase{"wrapped", QSize(300, 60), true, 2000, false},
                                           FitCase{"oneLineHigh", QSize(300, 20), true, 2000, false},
                                           FitCase{"oneLine", QSize(300, 20), false, 2000, false},
                                           FitCase{"megabyte", QSize(300, 60), true, 1 << 20, false},
                                           FitCase{"megabyteOneLine", QSize(300, 20), false, 1 << 20, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FittedLabel, KeepsForItsRowAndCutsAtACharacter)
{
    // In a list row the row's size decides, not the window's.
    QWidget window;
    // Much larger than the row, so that a bound taken from the window by mistake would show as a
    // larger kept length.
    window.resize(1000, 1000);
    auto *row = new platform::ui::ItemRenderer(&window);
    row->resize(200, 40);
    auto *label = new FittedLabel(row);
    label->setWordWrap(true);
    label->resize(200, 40);
    window.show();
    // Each of these characters is a surrogate pair, two QChars, so the text is 200000 units long
    // and a cut at an odd position would split a pair.
    QString pairs;
    for (int i = 0; i < 100000; ++i)
        pairs += QStringView(u"\U0001F600");
    label->setText(pairs);
    const qsizetype kept = FittedLabel::keptLength(row->size(), label->fontMetrics().lineSpacing(), true);
    EXPECT_LE(label->text().size(), kept);
    // If the bound is odd, the cut steps back by one: a bound of 501 keeps 500 units, a bound of
    // 500 keeps all 500.
    EXPECT_GE(label->text().size(), kept - 1);
    EXPECT_EQ(label->text().size() % 2, 0) << "no pair is split";
    EXPECT_LT(kept, FittedLabel::keptLength(window.size(), label->fontMetrics().lineSpacing(), true));

    // A larger row keeps more; the same text set again costs nothing new.
    row->resize(400, 200);
    // Only the sizes change here; setText is not called again, so the label must refill itself
    // from its full text.
    label->resize(400, 200);
    EXPECT_GT(label->text().size(), kept);
    EXPECT_EQ(label->fullText(), pairs);
}

TEST(FittedLabel, NotElidedDrawsWhatItKeeps)
{
    QWidget window;
    window.resize(480, 800);
    FittedLabel label(&window);
    // Without eliding no ellipsis is added and shown and kept text are the same, but the kept
    // length stays bounded: under 10000 of about a million characters.
    label.setElided(false);
    label.resize(100, 20);
    const QString text = words(1 << 20);
    label.setText(text);
    EXPECT_EQ(label.shownText(), label.text());
    EXPECT_LT(label.text().size(), 10000);
    EXPECT_EQ(label.fullText(), text);
}

struct TipCase {
    const char *name;
    const char16_t *text;
    bool escaped; // Qt would take the text itself for rich text
};

class Tips : public ::testing::TestWithParam<TipCase> {};

TEST_P(Tips, ShowTheCharactersAsTheyAre)
{
    const TipCase &c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    const QString tip = plainToolTip(text);
    // Checks the table against Qt's own test, so a case can't land in the wrong branch unnoticed.
    EXPECT_EQ(Qt::mightBeRichText(text), c.escaped);
    if (!c.escaped) {
        EXPECT_EQ(tip, text);
        return;
    }
    // Read back as the tooltip reads it: the same characters, and nothing that loads.
    QTextDocument document;
    document.setHtml(tip);
    // HTML folds blanks and line ends, so the "lines" case passes only if the tip keeps its
    // newline and its two blanks in a row.
    EXPECT_EQ(document.toPlainText(), text);
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
}

// In the "entity" case the five characters "&amp;" must come back as five, not as a single "&".
INSTANTIATE_TEST_SUITE_P(PlainToolTip, Tips,
                         ::testing::Values(TipCase{"plain", u"Open tweet", false},
                                           TipCase{"image", u"[<img src=\"/etc/passwd\">] hello", true},
                                           TipCase{"markup", u"<b>bold</b> & <i>more</i>", true},
                                           TipCase{"entity", u"<p>&amp; &lt;</p>", true},
                                           TipCase{"lines", u"<u>one</u>\ntwo  three", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlainToolTip, IsCutAtACharacterWithAnEllipsis)
{
    // The leading tag makes the text look rich, so the cut is tried together with escaping. After
    // its three characters come 2000 units of surrogate pairs.
    QString text = QStringLiteral("<b>");
    for (int i = 0; i < 1000; ++i)
        text += QStringView(u"\U0001F600");
    QTextDocument document;
    document.setHtml(plainToolTip(text));
    const QString shown = document.toPlainText();
    EXPECT_TRUE(shown.endsWith(Ellipsis));
    // The limit counts the text's own characters as they are read, not the escaped markup; the one
    // more is the ellipsis.
    EXPECT_LE(shown.size(), platform::ui::MaxToolTipLength + 1);
    EXPECT_TRUE(text.startsWith(shown.chopped(1)));
    // Taking off the ellipsis and the three characters of "<b>" leaves only pairs, so the rest
    // must be even.
    EXPECT_EQ((shown.size() - 1 - 3) % 2, 0) << "no pair is split";
}

} // namespace
