#pragma once
// Logging of the club app: quiet below warnings; never a secret, a registration id or a form body.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
