#pragma once
// Well-formedness checks that pugixml leaves to us. Its parser ends every string at a NUL, so a
// NUL character in a reply (a raw one or the reference "&#0;") would silently cut the document or
// a value short; and it takes any name, so "<:title>" and "xmlns:" would slip through as names
// with an empty prefix. Neither is XML: both are answered with a fault.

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

// After parsing: an element or attribute name with an empty prefix or an empty local part, or
// more than one colon; a namespace declaration "xmlns:" without a prefix.
[[nodiscard]] std::optional<QString> nameProblem(const pugi::xml_node &root);

} // namespace platform::rpc
