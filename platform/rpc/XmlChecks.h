#pragma once
// Well-formedness checks that pugixml leaves to us. Its parser ends every string at a NUL, so a
// NUL character in a reply (a raw one or the reference "&#0;") would silently cut the document or
// a value short; it takes any name, so "<:title>" and "xmlns:" would slip through as names with
// an empty prefix; it reads every byte encoding but Latin-1 as UTF-8 and never checks UTF-8, so
// a reply in another encoding, or with broken UTF-8, would show U+FFFD in place of its text.
// None of it is XML: each is answered with a fault.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace pugi {
class xml_node;
}

namespace platform::rpc {

// Before parsing: a NUL character, raw or as a character reference, in the encoding pugixml will
// read the buffer in (UTF-8 and other byte encodings, UTF-16 or UTF-32 by their marks).
[[nodiscard]] std::optional<QString> nullCharacterProblem(const char *data, std::size_t size);

// The encoding named in the XML declaration of a reply in a byte encoding (no byte-order mark
// and no UTF-16 or UTF-32 start); none when there is no declaration or it names none.
[[nodiscard]] std::optional<QByteArray> declaredEncoding(const char *data, std::size_t size);

// Whether a reply in a byte encoding so declared is read as UTF-8 as it stands: UTF-8 itself, and
// the UTF-16 and UTF-32 names, which a reply whose first bytes are not in those encodings cannot
// mean. Every other name is decoded first.
[[nodiscard]] bool readAsUtf8(const QByteArray &encoding);

// Whether the bytes are UTF-8 as the standard has it: no overlong form, no surrogate, nothing
// past U+10FFFF.
[[nodiscard]] bool isValidUtf8(const char *data, std::size_t size);

// After parsing: an element or attribute name with an empty prefix or an empty local part, or
// more than one colon; a namespace declaration "xmlns:" without a prefix.
[[nodiscard]] std::optional<QString> nameProblem(const pugi::xml_node &root);

} // namespace platform::rpc
