#pragma once
// Descriptions and texts written to hurt, made in code because they are large: the inputs of the
// hostile-text tests and of the hostile-content benchmark. The small ones are files in
// tests/hostile/texts/.

#include <QList>
#include <QString>

namespace hostile {

[[nodiscard]] inline QString repeated(QStringView piece, qsizetype count)
{
    QString out;
    out.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += piece;
    return out;
}

// A text of about `size` characters in words, sentences and numbers, so that it wraps.
[[nodiscard]] inline QString words(qsizetype size)
{
    static const QString Sentence =
        QStringLiteral("Okafor turns on the edge of the box and the ball flies past the keeper again. ");
    QString out = repeated(Sentence, size / Sentence.size() + 1);
    out.truncate(size);
    return out;
}

struct TextCase {
    const char *name;
    QString text;
    // Words the screen must show of it (empty: nothing in particular).
    QString shows;
};

// A podcast description like the feeds' own.
[[nodiscard]] inline QString normalDescription()
{
    return QStringLiteral("<p>Sam and Priya pick over the point at Kingsbridge, and Tomasz Lind joins us "
                          "from the physio room.</p><p>Presented by Sam Pryor and Priya Nair.</p>");
}

// The descriptions that once stalled the player, and their kin.
[[nodiscard]] inline QList<TextCase> hostileDescriptions()
{
    QList<TextCase> cases;
    // 4 KB: one row of cells that each claim a hundred thousand columns and rows.
    cases.append({"colspan_table",
                  QStringLiteral("<p>Spans ahead</p><table><tr>") +
                      repeated(u"<td colspan=\"100000\" rowspan=\"100000\">c</td>", 88) +
                      QStringLiteral("</tr></table><p>Spans behind</p>"),
                  QStringLiteral("Spans behind")});
    cases.append({"nested_lists",
                  QStringLiteral("<p>Deep ahead</p>") + repeated(u"<ul><li>", 20000) +
                      QStringLiteral("Deep inside") + repeated(u"</li></ul>", 20000) +
                      QStringLiteral("<p>Deep behind</p>"),
                  QStringLiteral("Deep behind")});
    cases.append({"unclosed_inline",
                  QStringLiteral("<p>Bold ahead ") + repeated(u"<b><i><u><span><font color=\"red\">", 2000) +
                      QStringLiteral("Bold inside</p><p>Bold behind</p>"),
                  QStringLiteral("Bold behind")});
    QString table = QStringLiteral("<table>");
    for (int row = 0; row < 1000; ++row) {
        table += QStringLiteral("<tr>");
        for (int cell = 0; cell < 100; ++cell)
            table += QStringLiteral("<td>%1</td>").arg(row * 100 + cell);
        table += QStringLiteral("</tr>");
    }
    cases.append(
        {"big_table", table + QStringLiteral("</table><p>Table behind</p>"), QStringLiteral("0 1 2")});
    cases.append(
        {"unclosed_link",
         QStringLiteral("<p>Link ahead</p><link rel=\"stylesheet\" href=\"x.css\"><p>Link behind</p>"),
         QStringLiteral("Link behind")});
    cases.append({"long_text", QStringLiteral("<p>") + words(1 << 20) + QStringLiteral("</p>"),
                  QStringLiteral("Okafor turns on the edge")});
    cases.append({"many_paragraphs", repeated(u"<p>Line</p>", 100000), QStringLiteral("Line")});
    cases.append({"many_breaks", QStringLiteral("Breaks ahead") + repeated(u"<br>", 200000),
                  QStringLiteral("Breaks ahead")});
    cases.append({"unclosed_comment", QStringLiteral("<p>Before</p><!-- ") + words(1 << 20),
                  QStringLiteral("Before")});
    cases.append({"open_tags", repeated(u"<a href=\"x\" title='y'>", 50000) + QStringLiteral("Anchored"),
                  QStringLiteral("Anchored")});
    return cases;
}

// A tweet like the feeds' own, with a mention, a bracket tag and an address.
[[nodiscard]] inline QString normalTweet()
{
    return QStringLiteral("[tidewatersport] Preview: Kingsbridge v Corvane, Lind a doubt "
                          "https://tidewater.example/preview/1 @lind4");
}

// Texts of a megabyte for the rows, the call-out and the titles.
[[nodiscard]] inline QList<TextCase> longTexts()
{
    return {
        {"words", words(1 << 20), QStringLiteral("Okafor turns")},
        {"one_word", QStringLiteral("Goal ") + repeated(u"o", 1 << 20), QStringLiteral("Goal")},
        {"one_tag",
         QStringLiteral("See [") + words(1 << 20) + QStringLiteral("] and http://x.example/") +
             repeated(u"a", 1 << 20),
         QStringLiteral("See")},
        {"lines", repeated(u"Line\n", 1 << 18), QStringLiteral("Line")},
        {"surrogates", repeated(u"\U0001F600 ", 1 << 19), QStringLiteral("\U0001F600")},
    };
}

} // namespace hostile
