#pragma once
// Holds the result of the call whose token it was given: when that call's reply arrives it
// keeps the result as lastResult(), before the service dispatches its result event. It
// then dispatches the result (or fault) event itself. A fault leaves lastResult() as it was.

#include "platform/events/EventDispatcher.h"
#include "platform/rpc/AsyncToken.h"

namespace platform::rpc {

class CallResponder : public EventDispatcher {
public:
    CallResponder() = default;
    ~CallResponder() override;

    // Follows this token from now on and no longer the one before.
    void token(AsyncTokenPtr token);
    void setToken(AsyncTokenPtr t) { token(std::move(t)); }
    [[nodiscard]] const AsyncTokenPtr &token() const { return m_token; }
    // Whether an event's token is the one followed now: a reply or fault of an earlier call (the
    // service announces every call's) answers a question nobody is asking any more.
    [[nodiscard]] bool isLatest(const AsyncTokenPtr &token) const { return token && token == m_token; }

    [[nodiscard]] const Value &lastResult() const { return m_lastResult; }
    void setLastResult(Value value) { m_lastResult = std::move(value); }

private:
    void release();

    AsyncTokenPtr m_token;
    Subscriptions m_tokenSubscriptions;
    Value m_lastResult;
};

} // namespace platform::rpc
