#pragma once
// Cutting a text to a length without splitting a character: a surrogate pair, or a letter and the
// marks that go with it, stays whole. For texts of any length that are shown in a bounded space,
// so that only what can be shown is laid out.

#include <QString>
#include <QStringView>

namespace platform::text {

// The last character boundary at or before `position` (0 <= position <= text.size()); only the
// text up to a little past `position` is read.
[[nodiscard]] qsizetype characterBoundaryAtOrBefore(QStringView text, qsizetype position);

// The text itself when it has at most `maxLength` code units, else its longest beginning of at
// most `maxLength` that ends on a character boundary.
[[nodiscard]] QString cutAtCharacter(const QString &text, qsizetype maxLength);

} // namespace platform::text
