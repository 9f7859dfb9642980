#pragma once
// Logging of the screens' platform: quiet below warnings. Pictures that are not shown are logged
// with their address, without its query or user info.

#include <QLoggingCategory>

namespace platform::ui {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace platform::ui
