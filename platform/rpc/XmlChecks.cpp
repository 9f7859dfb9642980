#include "platform/rpc/XmlChecks.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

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

// After an "&": "#0;", "#000;", "#x0;" and the like.
bool referencesNul(const char *p, const char *end)
{
    if (p == end || *p++ != '#')
        return false;
    if (p != end && *p == 'x')
        ++p;
    const char *digits = p;
    while (p != end && *p == '0')
        ++p;
    return p > digits && p != end && *p == ';';
}

bool badName(const char *name)
{
    const char *colon = std::strchr(name, ':');
    if (!colon)
        return false;
    return colon == name || colon[1] == '\0' || std::strchr(colon + 1, ':') != nullptr;
}

} // namespace

std::optional<QString> nullCharacterProblem(const char *data, std::size_t size)
{
    const auto *d = reinterpret_cast<const unsigned char *>(data);
    const Encoding e = encodingOf(d, size);
    if (e.width == 1) {
        // The common case, in two fast passes: a NUL byte, then each "&".
        if (const void *nul = std::memchr(data, 0, size))
            return QStringLiteral("The reply holds a NUL character at byte %1")
                .arg(qint64(static_cast<const char *>(nul) - data));
        for (const char *p = data, *end = data + size;
             (p = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)))); ++p) {
            if (referencesNul(p + 1, end))
                return QStringLiteral("The reply refers to a NUL character at byte %1").arg(qint64(p - data));
        }
        return std::nullopt;
    }
    const std::size_t units = (size - e.skip) / e.width;
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const unsigned char *p = d + e.skip + i * e.width;
        std::uint32_t v = 0;
        for (unsigned b = 0; b < e.width; ++b)
            v |= std::uint32_t(p[e.bigEndian ? e.width - 1 - b : b]) << (8 * b);
        return v;
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t c = unit(i);
        if (c == 0)
            return QStringLiteral("The reply holds a NUL character at byte %1")
                .arg(qint64(e.skip + i * e.width));
        if (c != '&' || i + 2 >= units || unit(i + 1) != '#')
            continue;
        // "&#0;", "&#000;", "&#x0;": a reference to NUL.
        std::size_t j = i + 2;
        const bool hex = unit(j) == 'x';
        if (hex)
            ++j;
        const std::size_t digits = j;
        while (j < units && unit(j) == '0')
            ++j;
        if (j > digits && j < units && unit(j) == ';')
            return QStringLiteral("The reply refers to a NUL character at byte %1")
                .arg(qint64(e.skip + i * e.width));
    }
    return std::nullopt;
}

std::optional<QString> nameProblem(const pugi::xml_node &root)
{
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element) {
            if (badName(node.name()))
                return QStringLiteral("The reply has a malformed name: %1")
                    .arg(QString::fromUtf8(node.name()));
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                const char *name = a.name();
                if (badName(name))
                    return QStringLiteral("The reply has a malformed name: %1").arg(QString::fromUtf8(name));
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return std::nullopt;
}

} // namespace platform::rpc
