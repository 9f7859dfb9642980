/*
 * Defines the log category lcApp, enabled by default from warnings upwards.
 */
#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "corvane.app", QtWarningMsg)
