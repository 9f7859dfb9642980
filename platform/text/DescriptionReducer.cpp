/*
 * Reduces HTML to a few elements (p, h1 to h6, ul, ol, li, br, b, i, u) and escaped text, within
 * limits on text, lines and output length. One pass over the input turns start and end tags into a
 * wanted state, while a second state records what the output really has open. Text and line breaks
 * first ask for room, then bring the output in line with the wanted state, so an element is
 * written only once content needs it. When room runs out, an ellipsis is added, reading stops and
 * the open elements are closed.
 */
#include "platform/text/DescriptionReducer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace platform::text {

namespace {

// startTag and endTag both switch on this, so a new kind needs a case in each. Names with the same
// effect share a kind, which is why an end tag of b also ends a strong.
enum class Kind : std::uint8_t {
    Other,     // the element goes, its text stays
    Bold,      // b, strong
    Italic,    // i, em
    Underline, // u, ins
    Paragraph,
    Heading,
    Break,    // br
    List,     // ul and its kin
    Ordered,  // ol
    Item,     // li
    Boundary, // a block of its own: its text goes on a line of its own
    Cell,     // td, th: a blank between cells
    Hidden,   // its content is not text: dropped with it
};

// resource is independent of kind: script is counted as a resource and its content is then
// skipped. For a heading, level also serves as the index into blockName's table.
struct Element {
    std::u16string_view name;
    Kind kind;
    std::uint8_t level = 0; // of a heading
    bool resource = false;  // names something to load
};

// Sorted by name, for a binary search.
constexpr Element Elements[] = {
    {u"address", Kind::Boundary},
    {u"article", Kind::Boundary},
    {u"aside", Kind::Boundary},
    {u"audio", Kind::Other, 0, true},
    {u"b", Kind::Bold},
    {u"blockquote", Kind::Boundary},
    {u"br", Kind::Break},
    {u"caption", Kind::Boundary},
    {u"center", Kind::Boundary},
    {u"dd", Kind::Boundary},
    {u"details", Kind::Boundary},
    {u"dialog", Kind::Boundary},
    {u"dir", Kind::List},
    {u"div", Kind::Boundary},
    {u"dl", Kind::Boundary},
    {u"dt", Kind::Boundary},
    {u"em", Kind::Italic},
    {u"embed", Kind::Other, 0, true},
    {u"fieldset", Kind::Boundary},
    {u"figcaption", Kind::Boundary},
    {u"figure", Kind::Boundary},
    {u"footer", Kind::Boundary},
    {u"form", Kind::Boundary},
    {u"frame", Kind::Other, 0, true},
    {u"h1", Kind::Heading, 1},
    {u"h2", Kind::Heading, 2},
    {u"h3", Kind::Heading, 3},
    {u"h4", Kind::Heading, 4},
    {u"h5", Kind::Heading, 5},
    {u"h6", Kind::Heading, 6},
    {u"header", Kind::Boundary},
    {u"hgroup", Kind::Boundary},
    {u"hr", Kind::Boundary},
    {u"i", Kind::Italic},
    {u"iframe", Kind::Hidden, 0, true},
    {u"image", Kind::Other, 0, true},
    {u"img", Kind::Other, 0, true},
    {u"input", Kind::Other, 0, true},
    {u"ins", Kind::Underline},
    {u"legend", Kind::Boundary},
    {u"li", Kind::Item},
    {u"link", Kind::Other, 0, true},
    {u"listing", Kind::Boundary},
    {u"main", Kind::Boundary},
    {u"menu", Kind::List},
    {u"nav", Kind::Boundary},
    {u"noembed", Kind::Hidden},
    {u"noframes", Kind::Hidden},
    {u"object", Kind::Other, 0, true},
    {u"ol", Kind::Ordered},
    {u"option", Kind::Boundary},
    {u"p", Kind::Paragraph},
    {u"picture", Kind::Other, 0, true},
    {u"pre", Kind::Boundary},
    {u"script", Kind::Hidden, 0, true},
    {u"section", Kind::Boundary},
    {u"source", Kind::Other, 0, true},
    {u"strong", Kind::Bold},
    {u"style", Kind::Hidden},
    {u"summary", Kind::Boundary},
    {u"table", Kind::Boundary},
    {u"td", Kind::Cell},
    {u"th", Kind::Cell},
    {u"title", Kind::Hidden},
    {u"tr", Kind::Boundary},
    {u"track", Kind::Other, 0, true},
    {u"u", Kind::Underline},
    {u"ul", Kind::List},
    {u"video", Kind::Other, 0, true},
    {u"xmp", Kind::Boundary},
};
// The binary search in element() misses names in an unsorted table, so an entry out of place stops
// the build instead.
static_assert(std::is_sorted(std::begin(Elements), std::end(Elements),
                             [](const Element &a, const Element &b) { return a.name < b.name; }));

constexpr Element OtherElement{u"", Kind::Other};
// Sizes Tag::name and is the cut-off in elementOf. A longer name added to the table is never
// matched unless this grows with it.
constexpr std::size_t LongestName = 10; // "blockquote", "figcaption"

// Expects a name already in lower case. The search yields the first entry not less than the name,
// so equality must still be checked: "bold" lands on "br" and gets OtherElement.
const Element &element(std::u16string_view lowerName)
{
    const auto *it =
        std::lower_bound(std::begin(Elements), std::end(Elements), lowerName,
                         [](const Element &e, std::u16string_view name) { return e.name < name; });
    return it != std::end(Elements) && it->name == lowerName ? *it : OtherElement;
}

// Only these five characters collapse as blanks. A no-break space is not among them, so it passes
// through as text.
constexpr bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}
constexpr bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
constexpr bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
constexpr bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
constexpr char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

struct Tag {
    bool ok = false;   // closed by a '>'
    qsizetype end = 0; // just past the '>'
    bool selfClosing = false;
    std::array<char16_t, LongestName> name{};
    // The extra step keeps a cut name from matching: "figcaptions" has 11 letters, of which 10 are
    // stored, and the length 11 tells it apart from "figcaption".
    std::size_t nameLength = 0; // LongestName + 1: longer than any known name
};

class Reducer {
public:
    // Keeps a view of the caller's characters, which must outlive the object. m_maxHtml is
    // computed from m_maxText, so the two members must stay declared in that order.
    Reducer(QStringView in, qsizetype maxText)
        : m_in(in), m_s(in.utf16()), m_maxText(std::max<qsizetype>(3, maxText)),
          m_maxHtml(maxReducedLength(m_maxText))
    {
        m_out.reserve(std::min<qsizetype>(m_in.size(), m_maxText) + 64);
    }

    // Good for one run only, since the output is moved out and the position is not reset. A cut
    // ends the loop, so resources after it are not counted.
    ReducedDescription run()
    {
        const qsizetype n = m_in.size();
        while (m_pos < n && !m_done) {
            const char16_t c = m_s[m_pos];
            // In text-only mode a '<' falls through to textAt and comes out escaped, while
            // references are still read.
            if (c == u'<' && !m_textOnly)
                markup();
            else if (c == u'&')
                ampersand();
            else
                m_pos += textAt(m_pos);
        }
        closeAll();
        return {std::move(m_out), m_resources, m_cut};
    }

private:
    // The numbers are identities drawn from m_nextId. Comparing them in sync() tells a list or
    // item that is still the same one from a new one of the same sort.
    struct Level {
        bool ordered = false;
        std::uint32_t list = 0;
        std::uint32_t item = 0; // 0: no item open
    };

    // --- What the input asks for ------------------------------------------------------------

    void space() { m_pendingSpace = true; }

    // Changes only the wanted state, except that a break is written at once and hidden content is
    // skipped. Elements of kind Other have no effect beyond the resource count.
    void startTag(const Element &e, bool selfClosing)
    {
        if (e.resource)
            ++m_resources;
        switch (e.kind) {
        case Kind::Bold:
        case Kind::Italic:
        case Kind::Underline:
            // A self-closed element has no end tag to take the count down again, so counting it
            // would leave the rest of the text styled.
            if (!selfClosing)
                ++inlineCount(e.kind);
            break;
        case Kind::Paragraph:
        case Kind::Heading:
            // Paragraphs and headings are kept only outside lists; inside one they merely start a
            // new line.
            if (m_wantDepth == 0 && m_overflow == 0) {
                m_wantBlock = e.kind == Kind::Paragraph ? 0 : e.level;
                // A new number for each start makes a second p differ from the first although both
                // are block 0, so sync() closes one and opens the other without an end tag in
                // between.
                m_wantBlockId = ++m_nextId;
                if (selfClosing)
                    endTag(e);
            } else {
                m_pendingBreak = true;
            }
            break;
        case Kind::Break:
            lineBreak();
            break;
        case Kind::List:
        case Kind::Ordered:
            // A list ends the paragraph or heading before it, and text after the list does not
            // return to that block.
            m_wantBlock = NoBlock;
            m_wantBlockId = 0;
            m_pendingBreak = true;
            if (selfClosing)
                break;
            // Lists past the depth limit are only counted, and their content stays in the deepest
            // item kept. The count pairs them with their end tags: one list too deep makes it 1,
            // its end tag brings it back to 0, and the next end tag closes a kept list.
            if (m_wantDepth < MaxListDepth && m_overflow == 0)
                m_want[std::size_t(m_wantDepth++)] = {e.kind == Kind::Ordered, ++m_nextId, 0};
            else
                ++m_overflow;
            break;
        case Kind::Item:
            if (m_wantDepth > 0 && m_overflow == 0) {
                m_want[std::size_t(m_wantDepth - 1)].item = selfClosing ? 0 : ++m_nextId;
            }
            // Matters for an li outside any list or in one too deep to keep. Where sync() opens a
            // new item, it drops this break.
            m_pendingBreak = true;
            break;
        case Kind::Boundary:
            m_pendingBreak = true;
            break;
        case Kind::Cell:
            m_pendingSpace = true;
            break;
        case Kind::Hidden:
            if (!selfClosing)
                skipHidden(e.name);
            break;
        case Kind::Other:
            break;
        }
        // Must come last: lineBreak() runs sync(false), which clears the flag without looking at
        // bold, italic or underline. For a b start tag, a br and then "x", setting it here is what
        // makes sync() open the b before "x".
        m_dirty = true;
    }

    // End tags are matched by kind, not against the element opened last, so overlapping elements
    // work. With b, i, "x", end of b, "y", the counts go from 1 and 1 to 0 and 1, and "y" is
    // italic only.
    void endTag(const Element &e)
    {
        switch (e.kind) {
        case Kind::Bold:
        case Kind::Italic:
        case Kind::Underline: {
            qsizetype &count = inlineCount(e.kind);
            // A stray end tag must not make the count negative, or the next start tag would only
            // bring it back to 0 and have no effect.
            if (count > 0)
                --count;
            break;
        }
        case Kind::Paragraph:
        case Kind::Heading:
            if (m_wantDepth == 0 && m_overflow == 0) {
                m_wantBlock = NoBlock;
                m_wantBlockId = 0;
            }
            m_pendingBreak = true;
            break;
        case Kind::Break:
            lineBreak();
            break;
        case Kind::List:
        case Kind::Ordered:
            // The lists too deep to keep are the innermost, so their end tags come first and must
            // be used up before a kept level is closed.
            if (m_overflow > 0)
                --m_overflow;
            else if (m_wantDepth > 0)
                --m_wantDepth;
            m_pendingBreak = true;
            break;
        case Kind::Item:
            if (m_wantDepth > 0 && m_overflow == 0)
                m_want[std::size_t(m_wantDepth - 1)].item = 0;
            m_pendingBreak = true;
            break;
        case Kind::Boundary:
            m_pendingBreak = true;
            break;
        case Kind::Cell:
            m_pendingSpace = true;
            break;
        case Kind::Hidden:
        case Kind::Other:
            break;
        }
        m_dirty = true;
    }

    // Returns a reference so that callers can change the count. Every kind but Bold and Italic
    // gives the underline count, so call it for the three inline kinds only.
    qsizetype &inlineCount(Kind kind)
    {
        return kind == Kind::Bold ? m_bold : kind == Kind::Italic ? m_italic : m_underline;
    }

    // --- The tokenizer ----------------------------------------------------------------------

    void markup()
    {
        const qsizetype n = m_in.size();
        const QStringView rest = m_in.mid(m_pos);
        if (rest.startsWith(u"<!--")) {
            // "<!-->" and "<!--->" are whole comments; one never closed runs to the end.
            if (rest.startsWith(u"<!-->")) {
                m_pos += 5;
            } else if (rest.startsWith(u"<!--->")) {
                m_pos += 6;
            } else {
                // The search starts after the opening four characters, so their dashes cannot be
                // taken for part of the closing mark.
                const qsizetype close = m_in.indexOf(u"-->", m_pos + 4);
                m_pos = close < 0 ? n : close + 3;
            }
            return;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype close = m_in.indexOf(u"]]>", m_pos + 9);
            const qsizetype end = close < 0 ? n : close;
            // Goes through textAt directly, so '<' and '&' in here are plain characters and are
            // escaped. The m_done test stops the loop once the cap is reached.
            for (qsizetype i = m_pos + 9; i < end && !m_done;)
                i += textAt(i);
            m_pos = close < 0 ? n : close + 3;
            return;
        }
        // When '<' is the last character, next is NUL, which matches none of the branches, and the
        // '<' becomes text.
        const char16_t next = rest.size() > 1 ? rest[1].unicode() : u'\0';
        if (next == u'!' || next == u'?') {
            bogusComment(m_pos + 2);
            return;
        }
        if (next == u'/') {
            const char16_t first = rest.size() > 2 ? rest[2].unicode() : u'\0';
            if (first == u'>') {
                m_pos += 3;
            } else if (isLetter(first)) {
                const Tag tag = readTag(m_pos + 2);
                if (!tag.ok) {
                    // m_pos stays on the '<', which run() then reads as text. The mode is never
                    // left again.
                    m_textOnly = true;
                    return;
                }
                m_pos = tag.end;
                endTag(elementOf(tag));
            } else {
                bogusComment(m_pos + 2);
            }
            return;
        }
        if (isLetter(next)) {
            const Tag tag = readTag(m_pos + 1);
            if (!tag.ok) {
                // Never closed: what follows is text, not the inside of a tag.
                m_textOnly = true;
                return;
            }
            // Must precede startTag: for a hidden element, skipHidden searches from m_pos and
            // moves it further.
            m_pos = tag.end;
            startTag(elementOf(tag), tag.selfClosing);
            return;
        }
        // No letter, '!', '?' or '/' follows, as in "1 < 2", so the '<' stands for itself.
        m_pos += textAt(m_pos);
    }

    // Also takes declarations and processing instructions. One that is never closed swallows the
    // rest of the input, whereas an unclosed tag turns into text.
    void bogusComment(qsizetype from)
    {
        const qsizetype close = m_in.indexOf(u'>', from);
        m_pos = close < 0 ? m_in.size() : close + 1;
    }

    static const Element &elementOf(const Tag &tag)
    {
        if (tag.nameLength > LongestName)
            return OtherElement;
        return element(std::u16string_view(tag.name.data(), tag.nameLength));
    }

    // A tag's name and attributes from `at` (its name's first letter), as browsers read them;
    // not ok when no '>' ends it.
    Tag readTag(qsizetype at) const
    {
        const qsizetype n = m_in.size();
        Tag tag;
        qsizetype i = at;
        for (; i < n && !isSpace(m_s[i]) && m_s[i] != u'/' && m_s[i] != u'>'; ++i) {
            if (tag.nameLength < LongestName)
                tag.name[tag.nameLength] = lower(m_s[i]);
            tag.nameLength = std::min(tag.nameLength + 1, LongestName + 1);
        }
        while (i < n) {
            const char16_t c = m_s[i];
            if (c == u'>') {
                tag.ok = true;
                tag.end = i + 1;
                tag.selfClosing = i > at && m_s[i - 1] == u'/';
                return tag;
            }
            // A slash between attributes is skipped like a blank. Only one directly before the '>'
            // marks the tag as self-closing.
            if (isSpace(c) || c == u'/') {
                ++i;
                continue;
            }
            // An attribute's name (a first '=' belongs to it), then perhaps its value.
            ++i;
            while (i < n && !isSpace(m_s[i]) && m_s[i] != u'/' && m_s[i] != u'>' && m_s[i] != u'=')
                ++i;
            while (i < n && isSpace(m_s[i]))
                ++i;
            // No value follows. Nothing is consumed here, because the character at i may be the
            // closing '>' or the start of the next attribute.
            if (i >= n || m_s[i] != u'=')
                continue;
            ++i;
            while (i < n && isSpace(m_s[i]))
                ++i;
            if (i >= n)
                break;
            const char16_t quote = m_s[i];
            if (quote == u'"' || quote == u'\'') {
                // Jumping past the closing quote keeps a '>' inside the value, as in title="a>b",
                // from ending the tag.
                const qsizetype close = nextQuote(quote, i + 1);
                if (close >= 0) {
                    i = close + 1;
                } else {
                    // A quote never closed ends at the tag's next '>'.
                    const qsizetype gt = m_in.indexOf(u'>', i + 1);
                    if (gt < 0)
                        break;
                    // Stops on the '>' itself, not after it, so that the next turn of the loop
                    // ends the tag there.
                    i = gt;
                }
            } else {
                // A slash belongs to an unquoted value, so a path or address is not split at it.
                while (i < n && !isSpace(m_s[i]) && m_s[i] != u'>')
                    ++i;
            }
        }
        return tag;
    }

    // The next `quote` from `from`; whether there is any is answered from its last position, so
    // that a quote never closed costs no search.
    qsizetype nextQuote(char16_t quote, qsizetype from) const
    {
        qsizetype &last = quote == u'"' ? m_lastDouble : m_lastSingle;
        // The input never changes, so one backward search per quote character serves the whole
        // run. With no quote at all the result is -1, which lies below every from and differs from
        // Unknown, so the search is not repeated.
        if (last == Unknown)
            last = m_in.lastIndexOf(quote);
        if (last < from)
            return -1;
        return m_in.indexOf(quote, from);
    }

    // Past the end tag of a script, style, title and their kind, or to the end when there is none.
    void skipHidden(std::u16string_view name)
    {
        const qsizetype n = m_in.size();
        const auto length = qsizetype(name.size());
        for (qsizetype from = m_pos;;) {
            const qsizetype at = m_in.indexOf(u"</", from);
            // What remains is too short for the name, and so it would be for any later match.
            if (at < 0 || at + 2 + length > n) {
                m_pos = n;
                return;
            }
            bool same = true;
            for (qsizetype k = 0; k < length && same; ++k)
                same = lower(m_s[at + 2 + k]) == name[std::size_t(k)];
            const qsizetype after = at + 2 + length;
            // The name must end here, so that "styles" does not close a style element.
            if (same && (after == n || isSpace(m_s[after]) || m_s[after] == u'/' || m_s[after] == u'>')) {
                m_pos = at; // the end tag itself is read as any other
                return;
            }
            from = at + 2;
        }
    }

    // Handles a numeric reference, a named one, or a bare '&'. The first two need their semicolon;
    // without it only the '&' is taken as text and reading goes on right after it, so "AT&T" keeps
    // all its letters and gets its '&' escaped.
    void ampersand()
    {
        const qsizetype n = m_in.size();
        qsizetype i = m_pos + 1;
        if (i < n && m_s[i] == u'#') {
            ++i;
            const bool hex = i < n && (m_s[i] == u'x' || m_s[i] == u'X');
            if (hex)
                ++i;
            const qsizetype digitsFrom = i;
            char32_t value = 0;
            // Eight digits cannot overflow 32 bits: hex fills them exactly and decimal ends at
            // 99,999,999. A ninth digit stands where the semicolon is expected, so the whole falls
            // back to plain text.
            while (i < n && (hex ? isHexDigit(m_s[i]) : isDigit(m_s[i])) && i - digitsFrom < 8) {
                const char16_t d = m_s[i];
                const unsigned digit = isDigit(d) ? unsigned(d - u'0') : unsigned(lower(d) - u'a' + 10);
                // The decimal digits 65 give 6 * 10 + 5 = 65, the letter A.
                value = value * (hex ? 16 : 10) + digit;
                ++i;
            }
            if (i > digitsFrom && i < n && m_s[i] == u';') {
                // Zero, values beyond Unicode and lone surrogates are no characters, so they
                // become U+FFFD.
                if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                    value = 0xFFFD;
                const char32_t point[] = {value};
                const QString decoded = QString::fromUcs4(point, 1);
                // Goes through the escaping, so a reference to '<' cannot turn into markup.
                textUnit(decoded);
                m_pos = i + 1;
                return;
            }
        } else if (i < n && isLetter(m_s[i])) {
            // The bound leaves space for the semicolon, so a kept reference is at most
            // MaxEntityLength long and takes a bounded share of HtmlPerUnit.
            while (i < n && (isLetter(m_s[i]) || isDigit(m_s[i])) && i - m_pos < MaxEntityLength - 1)
                ++i;
            if (i < n && m_s[i] == u';') {
                // Left for the importer, which knows the names.
                textUnit(m_in.mid(m_pos, i + 1 - m_pos), true);
                m_pos = i + 1;
                return;
            }
        }
        textUnit(m_in.mid(m_pos, 1));
        ++m_pos;
    }

    // The character of text at `i` (a surrogate pair is one); answers how many code units it took.
    qsizetype textAt(qsizetype i)
    {
        const char16_t c = m_s[i];
        if (isSpace(c)) {
            // Blanks are only noted, so a run of them gives one space, and none at the start or
            // end of a line.
            space();
            return 1;
        }
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < m_in.size() && QChar::isLowSurrogate(m_s[i + 1]);
        const qsizetype length = pair ? 2 : 1;
        textUnit(m_in.mid(i, length));
        return length;
    }

    // --- The output -------------------------------------------------------------------------

    // One unit of text: a character (or a surrogate pair), or an entity reference kept as it is.
    void textUnit(QStringView unit, bool entity = false)
    {
        // The check comes before sync(), since sync() already writes tags, breaks and blanks that
        // must fit too.
        if (!room())
            return;
        sync(true);
        // Written unescaped, since escaping its '&' would make the reference show as literal text.
        if (entity) {
            m_out += unit;
        } else {
            for (const QChar c : unit) {
                switch (c.unicode()) {
                case u'<':
                    m_out += u"&lt;";
                    break;
                case u'>':
                    m_out += u"&gt;";
                    break;
                case u'&':
                    m_out += u"&amp;";
                    break;
                case u'\0':
                    m_out += QChar(QChar::ReplacementCharacter);
                    break;
                default:
                    m_out += c;
                }
            }
        }
        // Counts one per unit however long its output: an escaped '<' or a whole reference costs
        // the same as a letter.
        ++m_used;
        m_lineHasContent = true;
    }

    // Unlike a pending break, this one is written even on an empty line, so repeated br elements
    // leave blank lines.
    void lineBreak()
    {
        if (!room())
            return;
        // Leaves inline elements as they are, so a break may stand inside an open b.
        sync(false);
        m_pendingSpace = false;
        putBreak();
    }

    void putBreak()
    {
        m_out += u"<br>";
        ++m_used;
        ++m_lines;
        m_lineHasContent = false;
    }

    // Room for one more piece of text and the break or blank that may go before it; at the cap
    // the reduction ends with "…", where the output stands (its open elements are whole there).
    bool room()
    {
        if (m_done)
            return false;
        // A pending break cancels a pending blank, so at most one extra unit is needed. With a
        // limit of 3, "a b" fits (1, then 1 + 2 = 3), but "ab c" stops at the c (2 + 2 = 4) and
        // gives "ab" and the ellipsis.
        const qsizetype needed = 1 + ((m_pendingBreak || m_pendingSpace) && m_lineHasContent ? 1 : 0);
        if (m_used + needed <= m_maxText && m_lines + LinesPerUnit <= MaxDescriptionLines &&
            m_out.size() + HtmlPerUnit <= m_maxHtml)
            return true;
        m_out += QChar(0x2026);
        m_cut = true;
        m_done = true;
        return false;
    }

    // Makes the output's open elements those the input asks for, then adds the pending break
    // and blank. Opens are lazy, so that elements without text leave nothing behind.
    void sync(bool forText)
    {
        // Most characters end here: without a tag or a blank since the last call there is nothing
        // to change.
        if (!m_dirty && !m_pendingBreak && !m_pendingSpace)
            return;
        m_dirty = false;
        // Content inside a list goes in an item, made where the input has none.
        for (int d = 0; d < m_wantDepth; ++d) {
            Level &level = m_want[std::size_t(d)];
            // Stored in the wanted state, so further text in the list shares this item until an li
            // start or end tag replaces the number.
            if (level.item == 0)
                level.item = ++m_nextId;
        }
        // Finds how many outer lists, and then how many of their items, are the same in both
        // states. What lies deeper is closed and opened anew.
        int sameLists = 0;
        while (sameLists < m_haveDepth && sameLists < m_wantDepth &&
               m_have[std::size_t(sameLists)].list == m_want[std::size_t(sameLists)].list)
            ++sameLists;
        int sameItems = 0;
        while (sameItems < sameLists &&
               m_have[std::size_t(sameItems)].item == m_want[std::size_t(sameItems)].item)
            ++sameItems;
        const bool blockChange = m_haveBlock != m_wantBlock || m_haveBlockId != m_wantBlockId;
        if (sameItems < m_haveDepth || sameItems < m_wantDepth || blockChange) {
            // Inline elements sit innermost, so they close before any block, item or list. The end
            // of this method opens them again for text.
            closeInline();
            if (m_haveBlock != NoBlock) {
                closeBlock();
            }
            for (int d = m_haveDepth - 1; d >= sameItems; --d) {
                Level &level = m_have[std::size_t(d)];
                if (level.item != 0) {
                    m_out += u"</li>";
                    level.item = 0;
                }
                // A list common to both states stays open with only its item closed, so
                // consecutive li elements end up in one list.
                if (d >= sameLists) {
                    m_out += level.ordered ? u"</ol>" : u"</ul>";
                    m_haveDepth = d;
                }
            }
            for (int d = sameItems; d < m_wantDepth; ++d) {
                const Level &want = m_want[std::size_t(d)];
                if (d >= m_haveDepth) {
                    m_out += want.ordered ? u"<ol>" : u"<ul>";
                    m_have[std::size_t(d)] = {want.ordered, want.list, 0};
                    m_haveDepth = d + 1;
                }
                m_out += u"<li>";
                ++m_lines;
                m_have[std::size_t(d)].item = want.item;
            }
            if (m_wantDepth == 0 && m_wantBlock != NoBlock) {
                m_out += u'<';
                m_out += blockName(m_wantBlock);
                m_out += u'>';
                ++m_lines;
            }
            m_haveBlock = m_wantBlock;
            m_haveBlockId = m_wantBlockId;
            // The tags just written begin or end a line by themselves, so a pending break or blank
            // would be one too many.
            m_lineHasContent = false;
            m_pendingBreak = false;
            m_pendingSpace = false;
        }
        if (m_pendingBreak) {
            m_pendingBreak = false;
            // On an empty line the break is dropped, so nested or adjacent blocks do not pile up
            // empty lines.
            if (m_lineHasContent) {
                m_pendingSpace = false;
                putBreak();
            }
        }
        if (!forText)
            return;
        if (m_pendingSpace) {
            m_pendingSpace = false;
            if (m_lineHasContent) {
                m_out += u' ';
                ++m_used;
            }
        }
        // One bit each for b, i and u. Any difference closes all of them and reopens those wanted
        // in this fixed order, which keeps them properly nested however the input overlaps them.
        const int wanted = (m_bold > 0 ? 1 : 0) | (m_italic > 0 ? 2 : 0) | (m_underline > 0 ? 4 : 0);
        if (wanted != m_haveInline) {
            closeInline();
            if (wanted & 1)
                m_out += u"<b>";
            if (wanted & 2)
                m_out += u"<i>";
            if (wanted & 4)
                m_out += u"<u>";
            m_haveInline = wanted;
        }
    }

    // The reverse of the order in which sync() opens them; the two must change together.
    void closeInline()
    {
        if (m_haveInline & 4)
            m_out += u"</u>";
        if (m_haveInline & 2)
            m_out += u"</i>";
        if (m_haveInline & 1)
            m_out += u"</b>";
        m_haveInline = 0;
    }

    // Needs an open block, because NoBlock is no valid index for blockName.
    void closeBlock()
    {
        m_out += u"</";
        m_out += blockName(m_haveBlock);
        m_out += u'>';
        m_haveBlock = NoBlock;
        m_haveBlockId = 0;
    }

    // Also runs after a cut, so the ellipsis ends up inside the elements open at that point. It
    // closes inner before outer: inline, block, then lists from the deepest.
    void closeAll()
    {
        closeInline();
        if (m_haveBlock != NoBlock)
            closeBlock();
        for (int d = m_haveDepth - 1; d >= 0; --d) {
            if (m_have[std::size_t(d)].item != 0)
                m_out += u"</li>";
            m_out += m_have[std::size_t(d)].ordered ? u"</ol>" : u"</ul>";
        }
        m_haveDepth = 0;
    }

    static QStringView blockName(int block)
    {
        static constexpr QStringView Names[] = {u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"};
        return Names[std::size_t(block)];
    }

    static constexpr int NoBlock = -1;
    // More than one piece of text can add to the output: the tags of every level, a break, a
    // blank and an entity reference.
    static constexpr qsizetype HtmlPerUnit = 256;
    // And as many lines: an item on every level and a block, or a break and another.
    static constexpr qsizetype LinesPerUnit = MaxListDepth + 2;
    // Not -1, which lastIndexOf returns when there is no such quote.
    static constexpr qsizetype Unknown = -2;

    QStringView m_in;
    const char16_t *m_s; // the same, by code unit
    qsizetype m_pos = 0;
    const qsizetype m_maxText;
    const qsizetype m_maxHtml;
    bool m_textOnly = false;
    mutable qsizetype m_lastDouble = Unknown;
    mutable qsizetype m_lastSingle = Unknown;

    // What the input asks for.
    std::array<Level, MaxListDepth> m_want{};
    int m_wantDepth = 0;
    qsizetype m_overflow = 0;  // lists deeper than the output keeps
    int m_wantBlock = NoBlock; // 0: p, 1 to 6: a heading
    std::uint32_t m_wantBlockId = 0;
    // Counts, not flags: in a strong inside a b, the inner end tag brings 2 down to 1 and the text
    // stays bold.
    qsizetype m_bold = 0;
    qsizetype m_italic = 0;
    qsizetype m_underline = 0;
    bool m_pendingBreak = false;
    bool m_pendingSpace = false;
    bool m_dirty = false;
    // Raised before each use, so numbers start at 1 and 0 can stand for none.
    std::uint32_t m_nextId = 0;

    // What the output has open.
    std::array<Level, MaxListDepth> m_have{};
    int m_haveDepth = 0;
    int m_haveBlock = NoBlock;
    std::uint32_t m_haveBlockId = 0;
    int m_haveInline = 0;
    // Whether the current line holds text; decides if a pending break or blank is written or
    // dropped.
    bool m_lineHasContent = false;

    QString m_out;
    // Text units, blanks and breaks written so far, measured against m_maxText; tags are not
    // counted.
    qsizetype m_used = 0;
    qsizetype m_lines = 0; // paragraphs, headings, items and breaks
    int m_resources = 0;
    bool m_cut = false;
    bool m_done = false;
};

} // namespace

// Each call has its own Reducer, so calls share no state. The view is needed only during the call,
// as the result owns its text.
ReducedDescription reduceDescription(QStringView html, qsizetype maxText)
{
    return Reducer(html, maxText).run();
}

} // namespace platform::text
