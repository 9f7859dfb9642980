/*
 * Follows one token at a time, storing its result before passing its events on as the responder's
 * own.
 */
#include "platform/rpc/CallResponder.h"

namespace platform::rpc {

CallResponder::~CallResponder()
{
    release();
}

void CallResponder::release()
{
    if (!m_token)
        return;
    m_tokenSubscriptions.clear();
    m_token.reset();
}

void CallResponder::token(AsyncTokenPtr token)
{
    // Giving the same token again keeps the existing subscriptions instead of adding to them; a
    // null token just ends the following.
    if (token == m_token)
        return;
    release();
    m_token = std::move(token);
    if (!m_token)
        return;
    m_tokenSubscriptions += listen<ResultEvent>(*m_token, [this](const ResultEvent &event) {
        m_lastResult = event.result();
        dispatchEvent(ResultEvent(event.result(), event.token()));
    });
    m_tokenSubscriptions += listen<FaultEvent>(*m_token, [this](const FaultEvent &event) {
        dispatchEvent(FaultEvent(event.fault(), event.token()));
    });
}

} // namespace platform::rpc
