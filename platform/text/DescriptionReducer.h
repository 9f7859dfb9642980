#pragma once
// Reduces an HTML description from a feed to the little that a player shows as styled text:
// paragraphs, line breaks, bold, italic, underline, headings and lists a few levels deep. The
// text of everything else is kept (tables, spans, links, unknown elements) without the element;
// head, script, style, title, link, meta and the other elements that name resources go with
// their content. No attribute survives. The text is cut at a length cap.
//
// One pass with its own tokenizer, in time linear in the input and with no recursion on its
// depth: malformed HTML, unclosed and unmatched tags, comments, CDATA sections and quoted
// attributes are all read the way browsers read them, except that a tag never closed by a '>'
// is kept as text rather than swallowing the rest. Entity references are left as they are for
// the HTML importer to decode; every other '<', '>' and '&' of the text is escaped.
//
// The output is well formed: only the tags below, each closed in order, lists at most
// MaxListDepth deep, at most `maxText` characters of text (a line break counts one, a surrogate
// pair one; at least 3) on at most MaxDescriptionLines lines, then "…" when it was cut, and at
// most maxReducedLength(maxText) code units in all.

#include <QString>
#include <QStringView>

namespace platform::text {

struct ReducedDescription {
    QString html;
    // Elements that named a resource (img, link, iframe, object, ...) and were left out.
    int droppedResources = 0;
    // The text went past the cap and ends in "…".
    bool cut = false;
};

inline constexpr qsizetype MaxDescriptionText = 20000;
inline constexpr int MaxListDepth = 4;
// Paragraphs, headings, list items and line breaks: what makes a line of its own.
inline constexpr qsizetype MaxDescriptionLines = 1000;
// The longest entity reference left for the importer, '&' and ';' included.
inline constexpr qsizetype MaxEntityLength = 34;
// The longest output for a cap on the text: the tags around the text are bounded by it.
[[nodiscard]] constexpr qsizetype maxReducedLength(qsizetype maxText)
{
    return 16 * (maxText < 3 ? 3 : maxText) + 512;
}
// The tags the output can hold.
inline constexpr QStringView ReducedTags[] = {u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6",
                                              u"b", u"i",  u"u",  u"ul", u"ol", u"li", u"br"};

[[nodiscard]] ReducedDescription reduceDescription(QStringView html, qsizetype maxText = MaxDescriptionText);

} // namespace platform::text
