/*
 * Defines lcWeb, enabled from warnings up unless logging rules say otherwise.
 */
#include "platform/web/WebLog.h"

namespace platform::web {

Q_LOGGING_CATEGORY(lcWeb, "corvane.web", QtWarningMsg)

} // namespace platform::web
