#pragma once
// What a reply's bytes say before pugixml parses them, which it leaves to us. pugixml is given
// UTF-8 alone: a reply in another encoding, named by its first bytes or its XML declaration, is
// decoded first. Its parser ends every string at a NUL, so a NUL character (raw, or the reference
// "&#0;") would silently cut a value short, and it never checks UTF-8, so broken UTF-8 would reach
// the texts as U+FFFD. None of it is XML: each is answered with a fault.

#include <QByteArray>
#include <QString>
#include <QStringConverter>

#include <cstddef>
#include <optional>

namespace platform::rpc {

// The encoding named in the XML declaration of a reply in a byte encoding (no byte-order mark
// and no UTF-16 or UTF-32 start); none when there is no declaration or it names none.
[[nodiscard]] std::optional<QByteArray> declaredEncoding(const char *data, std::size_t size);

// Whether a reply in a byte encoding so declared is read as UTF-8 as it stands: UTF-8 itself, and
// the UTF-16 and UTF-32 names, which a reply whose first bytes are not in those encodings cannot
// mean. Every other name is decoded first.
[[nodiscard]] bool readAsUtf8(const QByteArray &encoding);

// The UTF-16 or UTF-32 encoding a reply's first bytes show (a byte-order mark, whose length goes
// to mark, or "<" or "<?" in that encoding); none for a byte encoding.
[[nodiscard]] std::optional<QStringConverter::Encoding> wideEncoding(const char *data, std::size_t size,
                                                                     std::size_t &mark);

// Before parsing a reply in UTF-8: a NUL character, bytes that are not UTF-8 as the standard has
// it (no overlong form, no surrogate, nothing past U+10FFFF), or a character reference to NUL, a
// surrogate or past U+10FFFF, which pugixml would write as broken UTF-8.
[[nodiscard]] std::optional<QString> utf8Problem(const char *data, std::size_t size);

} // namespace platform::rpc
