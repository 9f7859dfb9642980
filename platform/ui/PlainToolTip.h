#pragma once
// Tooltips for texts that come from records and feeds. Qt takes a tooltip that looks like HTML
// for rich text and loads what its elements name (local files included); the text given here is
// shown as the characters it is, cut to what a tooltip can show.

#include <QString>

namespace platform::ui {

inline constexpr qsizetype MaxToolTipLength = 500;

// The tooltip to set for `text`: the text itself when Qt would show it as plain text anyway,
// else the same characters escaped and kept on their lines; cut at a character boundary past
// MaxToolTipLength, with "…".
[[nodiscard]] QString plainToolTip(const QString &text);

} // namespace platform::ui
