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
    m_token->removeEventListener(m_resultId);
    m_token->removeEventListener(m_faultId);
    m_token.reset();
}

void CallResponder::token(AsyncTokenPtr token)
{
    if (token == m_token)
        return;
    release();
    m_token = std::move(token);
    if (!m_token)
        return;
    m_resultId = m_token->addEventListener(ResultEvent::Type, [this](const Event &e) {
        const auto &event = static_cast<const ResultEvent &>(e);
        m_lastResult = event.result();
        dispatchEvent(ResultEvent(event.result(), event.token()));
    });
    m_faultId = m_token->addEventListener(FaultEvent::Type, [this](const Event &e) {
        const auto &event = static_cast<const FaultEvent &>(e);
        dispatchEvent(FaultEvent(event.fault(), event.token()));
    });
}

} // namespace platform::rpc
