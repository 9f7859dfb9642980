#pragma once
// The token of one service call, returned at once by send(). Result holders listen to it:
// it announces the call's result or fault before the service does.

#include "platform/events/EventDispatcher.h"
#include "platform/rpc/Fault.h"

#include <memory>
#include <optional>

namespace platform::rpc {

class AsyncToken;
using AsyncTokenPtr = std::shared_ptr<AsyncToken>;

// "result": a call's mapped result, dispatched by its token, then its service.
class ResultEvent : public Event {
public:
    static inline const EventKey Type{"result"};
    ResultEvent(Value result, AsyncTokenPtr token)
        : Event(Type), m_result(std::move(result)), m_token(std::move(token))
    {
    }
    [[nodiscard]] const Value &result() const { return m_result; }
    [[nodiscard]] const AsyncTokenPtr &token() const { return m_token; }

private:
    Value m_result;
    AsyncTokenPtr m_token;
};

// "fault": why a call failed, dispatched by its token, then its service.
class FaultEvent : public Event {
public:
    static inline const EventKey Type{"fault"};
    FaultEvent(Fault fault, AsyncTokenPtr token)
        : Event(Type), m_fault(std::move(fault)), m_token(std::move(token))
    {
    }
    [[nodiscard]] const Fault &fault() const { return m_fault; }
    [[nodiscard]] const QString &faultCode() const { return m_fault.faultCode; }
    [[nodiscard]] const QString &faultString() const { return m_fault.faultString; }
    [[nodiscard]] const QString &faultDetail() const { return m_fault.faultDetail; }
    [[nodiscard]] const AsyncTokenPtr &token() const { return m_token; }

private:
    Fault m_fault;
    AsyncTokenPtr m_token;
};

class AsyncToken : public EventDispatcher {
public:
    explicit AsyncToken(QString operationName) : m_operationName(std::move(operationName)) {}

    [[nodiscard]] const QString &operationName() const { return m_operationName; }
    [[nodiscard]] bool isDone() const { return m_done; }
    [[nodiscard]] const Value &result() const { return m_result; }
    [[nodiscard]] const std::optional<Fault> &fault() const { return m_fault; }

    // Called by the service when the reply has been handled; once only.
    void applyResult(const ResultEvent &event);
    void applyFault(const FaultEvent &event);

private:
    QString m_operationName;
    bool m_done = false;
    Value m_result;
    std::optional<Fault> m_fault;
};

} // namespace platform::rpc
