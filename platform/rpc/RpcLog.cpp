/*
 * Defines the category object for lcRpc, with debug and info messages off by default.
 */
#include "platform/rpc/RpcLog.h"

namespace platform::rpc {

Q_LOGGING_CATEGORY(lcRpc, "corvane.rpc", QtWarningMsg)

} // namespace platform::rpc
