#include "platform/rpc/XmlChecks.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// After an "&" at i: "#0;", "#000;", "#x0;" and the like.
bool referencesNul(const Units &u, std::size_t i)
{
    if (++i >= u.count || u[i] != '#')
        return false;
    if (++i < u.count && u[i] == 'x')
        ++i;
    const std::size_t digits = i;
    while (i < u.count && u[i] == '0')
        ++i;
    return i > digits && i < u.count && u[i] == ';';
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

// The position of a reference to NUL in text or attribute values, where pugixml would decode
// it; CDATA sections, comments, processing instructions and the document type are literal.
std::optional<std::size_t> nulReference(const Units &u)
{
    for (std::size_t i = 0; i < u.count; ++i) {
        const std::uint32_t c = u[i];
        if (c == '&') {
            if (referencesNul(u, i))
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

// One pass over the name, inline: names are short, and a call per name was most of the check.
bool badName(const char *name)
{
    const char *colon = nullptr;
    for (const char *p = name; *p; ++p) {
        if (*p != ':')
            continue;
        if (colon)
            return true;
        colon = p;
    }
    return colon && (colon == name || colon[1] == '\0');
}

} // namespace

std::optional<QString> nullCharacterProblem(const char *data, std::size_t size)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    const Encoding e = encodingOf(d, size);
    const Units units{d + e.skip, (size - std::min(size, e.skip)) / e.width, e.width, e.bigEndian};
    const auto at = [&](std::size_t unit) { return qint64(e.skip) + qint64(unit) * qint64(e.width); };
    if (e.width == 1) {
        if (const void *nul = std::memchr(data, 0, size))
            return QStringLiteral("The reply holds a NUL character at byte %1")
                .arg(qint64(static_cast<const char *>(nul) - data));
        // Most replies hold no "&#" at all: then there is nothing more to look for.
        bool reference = false;
        for (const char *p = data, *end = data + size;
             !reference && (p = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)))); ++p)
            reference = p + 1 < end && p[1] == '#';
        if (!reference)
            return std::nullopt;
    } else {
        for (std::size_t i = 0; i < units.count; ++i)
            if (units[i] == 0)
                return QStringLiteral("The reply holds a NUL character at byte %1").arg(at(i));
    }
    if (const std::optional<std::size_t> i = nulReference(units))
        return QStringLiteral("The reply refers to a NUL character at byte %1").arg(at(*i));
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

bool isValidUtf8(const char *data, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *end = p + size;
    while (p < end) {
        // Most texts are ASCII: eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::ptrdiff_t length = 0;
        if (c >= 0xc2 && c <= 0xdf)
            length = 2;
        else if (c >= 0xe0 && c <= 0xef)
            length = 3;
        else if (c >= 0xf0 && c <= 0xf4)
            length = 4;
        else
            return false; // a continuation byte, an overlong lead, or past U+10FFFF
        if (end - p < length)
            return false;
        for (std::ptrdiff_t k = 1; k < length; ++k)
            if ((p[k] & 0xc0) != 0x80)
                return false;
        if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] > 0x9f) || (c == 0xf0 && p[1] < 0x90) ||
            (c == 0xf4 && p[1] > 0x8f))
            return false; // overlong, a surrogate, past U+10FFFF
        p += length;
    }
    return true;
}

namespace {
// pugixml's own traversal walks the tree in one call, where stepping node by node costs
// several calls into the library per node.
class NameChecker final : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node &node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        if (badName(node.name())) {
            bad = node.name();
            return false;
        }
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            if (badName(a.name())) {
                bad = a.name();
                return false;
            }
        }
        return true;
    }
    const char *bad = nullptr;
};
} // namespace

std::optional<QString> nameProblem(const pugi::xml_node &root)
{
    NameChecker checker;
    // traverse() visits the descendants; the root is checked first as one of them would be.
    pugi::xml_node node = root;
    if (!checker.for_each(node) || !node.traverse(checker))
        return QStringLiteral("The reply has a malformed name: %1").arg(QString::fromUtf8(checker.bad));
    return std::nullopt;
}

} // namespace platform::rpc
