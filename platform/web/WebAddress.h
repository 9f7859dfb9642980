#pragma once
// The one rule for addresses the app shows: the in-app web view and the system browser open
// only http and https addresses with a host; anything else (file:, javascript:, data:, about:,
// custom schemes, relative links) is refused.

#include <QString>
#include <QUrl>

namespace platform::web {

[[nodiscard]] bool isSafeWebAddress(const QUrl &url);

// A link as it comes from a feed, a message or the configuration; surrounding white space is
// dropped, nothing else is changed or guessed (no scheme is added).
[[nodiscard]] QUrl webAddressFromText(const QString &text);

} // namespace platform::web
