#pragma once
// Logging of the HTTP layer: quiet below warnings. Faults are logged with the operation, the
// fault code and the address without its query or user info; never a form body.

#include <QLoggingCategory>
#include <QUrl>

namespace platform::rpc {

Q_DECLARE_LOGGING_CATEGORY(lcRpc)

// The form of an address that may be logged: no query, no user info, no fragment.
[[nodiscard]] inline QString loggableAddress(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

} // namespace platform::rpc
