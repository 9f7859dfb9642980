#pragma once
// Logging of the web view and the system browser: quiet below warnings.

#include <QLoggingCategory>

namespace platform::web {

Q_DECLARE_LOGGING_CATEGORY(lcWeb)

} // namespace platform::web
