/*
 * Defines the logging category lcUi, which by default passes warnings and worse.
 */
#include "platform/ui/UiLog.h"

namespace platform::ui {

Q_LOGGING_CATEGORY(lcUi, "corvane.ui", QtWarningMsg)

} // namespace platform::ui
