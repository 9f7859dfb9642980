/*
 * Stores a call's result or fault before announcing it; the first outcome settles the token and
 * later ones are ignored.
 */
#include "platform/rpc/AsyncToken.h"

namespace platform::rpc {

void AsyncToken::applyResult(const ResultEvent &event)
{
    if (m_done)
        return;
    m_done = true;
    m_result = event.result();
    dispatchEvent(event);
}

void AsyncToken::applyFault(const FaultEvent &event)
{
    if (m_done)
        return;
    m_done = true;
    m_fault = event.fault();
    dispatchEvent(event);
}

} // namespace platform::rpc
