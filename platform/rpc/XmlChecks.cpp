#include "platform/rpc/XmlChecks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::rpc {

namespace {

struct Encoding {
    unsigned width = 1; // bytes per code unit
    bool bigEndian = false;
    std::size_t skip = 0; // a byte-order mark
};

// The same marks and first characters that pugixml's encoding guess looks at; everything else
// is read a byte at a time (UTF-8, Latin-1).
Encoding encodingOf(const unsigned char *d, std::size_t size)
{
    const auto at = [&](std::size_t i) -> unsigned { return i < size ? d[i] : 0x100u; };
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xfe && at(3) == 0xff)
        return {4, true, 4};
    if (at(0) == 0xff && at(1) == 0xfe && at(2) == 0 && at(3) == 0)
        return {4, false, 4};
    if (at(0) == 0xfe && at(1) == 0xff)
        return {2, true, 2};
    if (at(0) == 0xff && at(1) == 0xfe)
        return {2, false, 2};
    if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == 0x3c)
        return {4, true, 0};
    if (at(0) == 0x3c && at(1) == 0 && at(2) == 0 && at(3) == 0)
        return {4, false, 0};
    if (at(0) == 0 && at(1) == 0x3c && at(2) == 0 && at(3) == 0x3f)
        return {2, true, 0};
    if (at(0) == 0x3c && at(1) == 0 && at(2) == 0x3f && at(3) == 0)
        return {2, false, 0};
    return {};
}

// The reply as code units of its encoding.
struct Units {
    const unsigned char *data;
    std::size_t count;
    unsigned width;
    bool bigEndian;

    [[nodiscard]] std::uint32_t operator[](std::size_t i) const
    {
        if (width == 1)
            return data[i];
        const unsigned char *p = data + i * width;
        std::uint32_t v = 0;
        for (unsigned b = 0; b < width; ++b)
            v |= std::uint32_t(p[bigEndian ? width - 1 - b : b]) << (8 * b);
        return v;
    }
    [[nodiscard]] bool startsWith(std::size_t i, const char *text) const
    {
        for (; *text; ++text, ++i)
            if (i >= count || (*this)[i] != std::uint32_t(std::uint8_t(*text)))
                return false;
        return true;
    }
    // The position just after the next `text` from i, or count when there is none.
    [[nodiscard]] std::size_t after(std::size_t i, const char *text) const
    {
        const std::size_t length = std::strlen(text);
        for (; i < count; ++i)
            if (startsWith(i, text))
                return i + length;
        return count;
    }
};

// After an "&" at i, a character reference as pugixml decodes it ("&#" decimal digits ";", or
// "&#x" hexadecimal digits ";"): its value, up to past U+10FFFF; none for anything else.
std::optional<std::uint32_t> referenceAt(const Units &u, std::size_t i)
{
    if (++i >= u.count || u[i] != '#')
        return std::nullopt;
    const bool hex = ++i < u.count && u[i] == 'x';
    if (hex)
        ++i;
    constexpr std::uint32_t Past = 0x110000;
    std::uint32_t value = 0;
    const std::size_t digits = i;
    for (; i < u.count; ++i) {
        const std::uint32_t c = u[i];
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && (c | 0x20u) >= 'a' && (c | 0x20u) <= 'f')
            digit = (c | 0x20u) - 'a' + 10;
        else
            break;
        value = std::min(Past, value * (hex ? 16 : 10) + digit);
    }
    if (i == digits || i >= u.count || u[i] != ';')
        return std::nullopt;
    return value;
}

// NUL, which would cut a string short, and the values that have no UTF-8 form, which pugixml
// would write as broken UTF-8.
bool referencesNoCharacter(const Units &u, std::size_t i)
{
    const std::optional<std::uint32_t> value = referenceAt(u, i);
    return value && (*value == 0 || (*value >= 0xd800 && *value <= 0xdfff) || *value > 0x10ffff);
}

// Past a document type declaration that starts at i: its internal subset, quoted texts,
// comments and processing instructions included. pugixml reads none of it.
std::size_t afterDoctype(const Units &u, std::size_t i)
{
    int depth = 0;
    for (i += 2; i < u.count; ++i) {
        const std::uint32_t c = u[i];
        if (c == '<' && u.startsWith(i, "<!--")) {
            i = u.after(i + 4, "-->") - 1;
        } else if (c == '<' && u.startsWith(i, "<?")) {
            i = u.after(i + 2, "?>") - 1;
        } else if (c == '"' || c == '\'') {
            const std::uint32_t quote = c;
            while (++i < u.count && u[i] != quote) {
            }
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return u.count;
}

// The position of the first reference to no character in text or attribute values, where pugixml
// would decode it; CDATA sections, comments, processing instructions and the document type are
// literal.
std::optional<std::size_t> badReference(const Units &u)
{
    for (std::size_t i = 0; i < u.count; ++i) {
        const std::uint32_t c = u[i];
        if (c == '&') {
            if (referencesNoCharacter(u, i))
                return i;
        } else if (c == '<' && i + 1 < u.count && (u[i + 1] == '!' || u[i + 1] == '?')) {
            if (u.startsWith(i, "<!--"))
                i = u.after(i + 4, "-->") - 1;
            else if (u.startsWith(i, "<![CDATA["))
                i = u.after(i + 9, "]]>") - 1;
            else if (u[i + 1] == '?')
                i = u.after(i + 2, "?>") - 1;
            else
                i = afterDoctype(u, i) - 1;
        }
    }
    return std::nullopt;
}

// Whether "&#" occurs at all: most replies hold none, and then no reference needs a look.
bool holdsCharacterReference(const char *data, std::size_t size)
{
    for (const char *p = data, *end = data + size;
         (p = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)))); ++p)
        if (p + 1 < end && p[1] == '#')
            return true;
    return false;
}

// The length of the UTF-8 sequence at p (lead byte 0x80 or above), or 0 when it is none.
std::size_t utf8SequenceAt(const unsigned char *p, const unsigned char *end)
{
    const unsigned c = *p;
    std::ptrdiff_t length = 0;
    if (c >= 0xc2 && c <= 0xdf)
        length = 2;
    else if (c >= 0xe0 && c <= 0xef)
        length = 3;
    else if (c >= 0xf0 && c <= 0xf4)
        length = 4;
    else
        return 0; // a continuation byte, an overlong lead, or past U+10FFFF
    if (end - p < length)
        return 0;
    for (std::ptrdiff_t k = 1; k < length; ++k)
        if ((p[k] & 0xc0) != 0x80)
            return 0;
    if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] > 0x9f) || (c == 0xf0 && p[1] < 0x90) ||
        (c == 0xf4 && p[1] > 0x8f))
        return 0; // overlong, a surrogate, past U+10FFFF
    return std::size_t(length);
}

// The first byte from p that is NUL or 0x80 and above; end when there is none.
const unsigned char *nextNonAscii(const unsigned char *p, const unsigned char *end)
{
#if defined(__SSE2__)
    // As signed bytes, NUL and 0x80 and above are exactly those below 1.
    const __m128i one = _mm_set1_epi8(1);
    const auto below = [&](const unsigned char *at) {
        return _mm_cmpgt_epi8(one, _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)));
    };
    for (; end - p >= 64; p += 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(below(p), below(p + 16)), _mm_or_si128(below(p + 32), below(p + 48)));
        if (_mm_movemask_epi8(any))
            break;
    }
    for (; end - p >= 16; p += 16)
        if (const int mask = _mm_movemask_epi8(below(p)))
            return p + __builtin_ctz(unsigned(mask));
#endif
    for (; p < end; ++p)
        if (*p == 0 || *p >= 0x80)
            return p;
    return end;
}

} // namespace

std::optional<QString> utf8Problem(const char *data, std::size_t size)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = begin + size;
    for (const unsigned char *p = nextNonAscii(begin, end); p < end; p = nextNonAscii(p, end)) {
        if (*p == 0)
            return QStringLiteral("The reply holds a NUL character at byte %1").arg(qint64(p - begin));
        const std::size_t length = utf8SequenceAt(p, end);
        if (length == 0)
            return QStringLiteral("The reply is not valid UTF-8 at byte %1").arg(qint64(p - begin));
        p += length;
    }
    if (!holdsCharacterReference(data, size))
        return std::nullopt;
    const Units units{begin, size, 1, false};
    if (const std::optional<std::size_t> i = badReference(units))
        return QStringLiteral("The reply refers to a character that XML cannot hold at byte %1")
            .arg(qint64(*i));
    return std::nullopt;
}

std::optional<QStringConverter::Encoding> wideEncoding(const char *data, std::size_t size, std::size_t &mark)
{
    const Encoding e = encodingOf(reinterpret_cast<const unsigned char *>(data), size);
    mark = e.skip;
    if (e.width == 2)
        return e.bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
    if (e.width == 4)
        return e.bigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE;
    return std::nullopt;
}

std::optional<QByteArray> declaredEncoding(const char *data, std::size_t size)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    const Encoding e = encodingOf(d, size);
    if (e.width != 1 || size < 6 || std::memcmp(data, "<?xml", 5) != 0)
        return std::nullopt;
    const auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    if (!space(d[5]))
        return std::nullopt;
    // The declaration holds version, encoding and standalone, in that order, and ends at "?>".
    const char *end = static_cast<const char *>(std::memchr(data, '>', size));
    if (!end)
        return std::nullopt;
    const std::string_view declaration(data, std::size_t(end - data));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::size_t i = at + 8;
    while (i < declaration.size() && space(d[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return std::nullopt;
    ++i;
    while (i < declaration.size() && space(d[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return std::nullopt;
    const char quote = declaration[i++];
    const std::size_t close = declaration.find(quote, i);
    if (close == std::string_view::npos || close == i)
        return std::nullopt;
    return QByteArray(data + i, qsizetype(close - i));
}

bool readAsUtf8(const QByteArray &encoding)
{
    const QByteArray name = encoding.toLower();
    return name == "utf-8" || name == "utf8" || name.startsWith("utf-16") || name.startsWith("utf-32") ||
           name == "ucs-2" || name == "ucs-4" || name == "iso-10646-ucs-2" || name == "iso-10646-ucs-4";
}

} // namespace platform::rpc
