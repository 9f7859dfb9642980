// A podcast description through the reducer that stands before the HTML importer, on any bytes a
// feed could send: what comes out is the few shown elements, well formed, shallow and bounded.
#include "FuzzSupport.h"

#include "platform/text/DescriptionReducer.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace {

using namespace platform::text;

constexpr bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The blanks of a text without markup as the reducer collapses them.
QString collapsed(const QString &text)
{
    QString out;
    bool blank = false;
    for (const QChar c : text) {
        if (isHtmlSpace(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c == u'\0' ? QChar(QChar::ReplacementCharacter) : c;
    }
    return out;
}

// Reads the output tag by tag: only the reduced elements, without attributes, each closed in
// order, lists at most MaxListDepth deep; answers the characters of text (an entity counts one).
qsizetype checkWellFormed(const QString &html)
{
    QStringView open[64];
    int depth = 0;
    int lists = 0;
    qsizetype text = 0;
    qsizetype lines = 0;
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        if (c == u'>')
            fuzzsupport::check(false, "a '>' of the text is escaped");
        if (c == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            fuzzsupport::check(semicolon > i + 1 && semicolon - i < MaxEntityLength,
                               "an '&' starts an entity");
            for (qsizetype k = i + 1; k < semicolon; ++k)
                fuzzsupport::check(html[k].isLetterOrNumber() && html[k].unicode() < 128,
                                   "an entity is a name");
            ++text;
            i = semicolon + 1;
            continue;
        }
        if (c != u'<') {
            text += c.isHighSurrogate() ? 0 : 1;
            ++i;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', i);
        fuzzsupport::check(close > i, "every '<' of the output starts a tag");
        const bool end = html[i + 1] == u'/';
        const QStringView name = QStringView(html).mid(i + (end ? 2 : 1), close - i - (end ? 2 : 1));
        fuzzsupport::check(std::find(std::begin(ReducedTags), std::end(ReducedTags), name) !=
                               std::end(ReducedTags),
                           "only the reduced elements, without attributes");
        i = close + 1;
        const bool list = name == u"ul" || name == u"ol";
        if (name == u"br") {
            fuzzsupport::check(!end, "a break is never closed");
            ++lines;
            ++text;
            continue;
        }
        if (end) {
            fuzzsupport::check(depth > 0 && open[depth - 1] == name, "elements close in order");
            --depth;
            lists -= list ? 1 : 0;
            continue;
        }
        fuzzsupport::check(depth < int(std::size(open)), "nesting is shallow");
        open[depth++] = name;
        lists += list ? 1 : 0;
        lines += list ? 0 : name == u"b" || name == u"i" || name == u"u" ? 0 : 1;
        fuzzsupport::check(lists <= MaxListDepth, "lists are at most a few levels deep");
    }
    fuzzsupport::check(depth == 0, "every element is closed");
    fuzzsupport::check(lines <= MaxDescriptionLines, "the lines are capped");
    return text;
}

void reduce(const QString &input, qsizetype cap)
{
    const ReducedDescription out = reduceDescription(input, cap);
    fuzzsupport::check(out.html.size() <= maxReducedLength(cap), "the output is bounded");
    const qsizetype text = checkWellFormed(out.html);
    fuzzsupport::check(text <= std::max<qsizetype>(cap, 3) + (out.cut ? 1 : 0), "the text is capped");
    fuzzsupport::check(out.cut == out.html.contains(QChar(0x2026)) || input.contains(QChar(0x2026)),
                       "a cut text ends in an ellipsis");
    fuzzsupport::check(out.droppedResources >= 0 && out.droppedResources <= input.count(u'<'),
                       "resources are counted by their tags");
    // A text without markup is itself, its blanks collapsed.
    if (!out.cut && !input.contains(u'<') && !input.contains(u'&') && !input.contains(u'>'))
        fuzzsupport::check(out.html == collapsed(input), "plain text stays as it is");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    reduce(input, MaxDescriptionText);
    // A small cap reaches the cut on short inputs.
    reduce(input, 3 + qsizetype(size % 61));
    return 0;
}
