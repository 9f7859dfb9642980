/*
 * Turns an operation and its arguments into an HTTP request, and the reply into a result or fault.
 * send() checks the call before it touches the network: a refused call goes through failLater(),
 * an accepted one waits in m_pending until its Transfer hands the outcome to completed(). Both
 * ways end in deliverResult() or deliverFault(), which settle the token and then dispatch from the
 * service.
 */
#include "platform/rpc/HTTPMultiService.h"

#include "platform/rpc/RpcLog.h"

#include "platform/rpc/HttpClient.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform::rpc {

namespace {

// An argument as the request carries it; numbers that are whole go as decimal digits.
std::optional<QString> argumentText(const Value &value)
{
    switch (value.kind()) {
    // An absent argument becomes an empty text, so its field is still sent, as "name=".
    case Value::Kind::Absent:
        return QString();
    case Value::Kind::Text:
        return value.text();
    case Value::Kind::Number: {
        const double number = *value.number();
        // Below 9.0e15 a double holds whole numbers exactly and the cast to qint64 cannot
        // overflow: 3.0 is sent as "3". Other numbers get 17 significant digits, enough to read
        // back the same double, so 0.1 goes as "0.10000000000000001".
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case Value::Kind::Boolean:
        return *value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    // No text form exists for the remaining kinds; send() turns the empty optional into an
    // argument fault.
    default:
        return std::nullopt;
    }
}

const std::shared_ptr<const XmlReplyFilter> &defaultSerializer()
{
    static const auto serializer = std::make_shared<const XmlReplyFilter>();
    return serializer;
}

} // namespace

HTTPMultiService::HTTPMultiService(NetworkAccess &network) : m_network(network) {}

HTTPMultiService::~HTTPMultiService()
{
    // Operations are shared and can outlive the service, so their back pointers are cleared here.
    // One that has since joined another service's list points there and is left alone.
    for (const auto &operation : std::as_const(m_operations))
        if (operation && operation->m_service == this)
            operation->m_service = nullptr;
}

void HTTPMultiService::setOperationList(QList<std::shared_ptr<Operation>> operations)
{
    // The old list is released before the new one is claimed. In the other order, an operation
    // present in both lists would end up with no service.
    for (const auto &operation : std::as_const(m_operations))
        if (operation && operation->m_service == this)
            operation->m_service = nullptr;
    m_operations = std::move(operations);
    for (const auto &operation : std::as_const(m_operations))
        if (operation)
            operation->m_service = this;
}

Operation *HTTPMultiService::getOperation(const QString &name) const
{
    // The first match wins when two operations share a name; null entries are skipped.
    for (const auto &operation : m_operations)
        if (operation && operation->name() == name)
            return operation.get();
    return nullptr;
}

AsyncTokenPtr HTTPMultiService::send(const QString &operationName, const QList<Value> &arguments)
{
    if (Operation *operation = getOperation(operationName))
        return send(*operation, arguments);
    return failLater(
        std::make_shared<AsyncToken>(operationName),
        Fault{FaultCode::Arguments, QStringLiteral("No operation %1").arg(operationName), QString(), 0});
}

AsyncTokenPtr HTTPMultiService::send(const Operation &operation, const QList<Value> &arguments)
{
    auto token = std::make_shared<AsyncToken>(operation.name());
    const QString detail = operation.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    const auto fault = [&](QString message) {
        return failLater(token, Fault{FaultCode::Arguments, std::move(message), detail, 0});
    };

    // From here on each check returns a faulted token before any request is made: first the
    // address, then the element path, the argument count and the kind of each argument. QUrl keeps
    // the scheme in lower case, so comparing with lower-case names is enough.
    const QString scheme = operation.url().scheme();
    if (!operation.url().isValid() || (scheme != u"http" && scheme != u"https"))
        return fault(QStringLiteral("The operation %1 has no http address").arg(operation.name()));
    if (!operation.elementPath())
        return fault(QStringLiteral("The operation %1 has an unreadable element path").arg(operation.name()));
    if (arguments.size() != operation.argumentNames().size())
        return fault(QStringLiteral("The operation %1 takes %2 argument(s), not %3")
                         .arg(operation.name())
                         .arg(operation.argumentNames().size())
                         .arg(arguments.size()));
    FormFields fields;
    // Arguments pair with names by position; the count check above keeps both indexes in range.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        std::optional<QString> text = argumentText(arguments[i]);
        if (!text)
            return fault(QStringLiteral("The argument %1 is not a text or a number")
                             .arg(operation.argumentNames()[i]));
        fields.append({operation.argumentNames()[i], std::move(*text)});
    }

    ReplyPtr reply;
    // Upper-casing lets "get" and "GET" mean the same. GET carries the fields in the address,
    // after any query it already has; POST carries them in the body and leaves the address as it
    // is.
    const QString method = operation.method().toUpper();
    if (method == u"GET")
        reply = m_network.get(urlWithQuery(operation.url(), fields));
    else if (method == u"POST")
        reply = m_network.post(operation.url(), formBody(fields),
                               QByteArrayLiteral("application/x-www-form-urlencoded"));
    else
        return fault(QStringLiteral("The method %1 is not supported").arg(operation.method()));

    // The callback holds only a raw pointer, used as the key to find the entry in m_pending; the
    // entry's shared pointer keeps the token alive until then, even if the caller drops it.
    AsyncToken *raw = token.get();
    auto transfer =
        std::make_unique<Transfer>(m_network, std::move(reply), [this, raw](TransferOutcome &&outcome) {
            completed(raw, std::move(outcome));
        });
    m_pending.push_back(Pending{token, operation.serializer() ? operation.serializer() : defaultSerializer(),
                                *operation.elementPath(), operation.resultType(),
                                operation.resultElementType(), detail, std::move(transfer)});
    return token;
}

// The queued call holds the token itself, so the fault is delivered even when the caller has let
// go of it. Such a call has no entry in m_pending and pendingCount() does not include it.
AsyncTokenPtr HTTPMultiService::failLater(AsyncTokenPtr token, Fault fault)
{
    // The caller gets the token before any event, as with a real reply.
    QTimer::singleShot(0, &m_context, [this, token, fault = std::move(fault)]() mutable {
        deliverFault(token, std::move(fault));
    });
    return token;
}

void HTTPMultiService::completed(AsyncToken *token, TransferOutcome &&outcome)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [token](const Pending &p) { return p.token.get() == token; });
    if (it == m_pending.end())
        return;
    // The entry is taken out before anything is dispatched: a listener may send another call,
    // which grows m_pending and would invalidate the iterator. The local copy keeps the token and
    // the transfer until this method returns.
    Pending pending = std::move(*it);
    m_pending.erase(it);

    // A fault of the exchange itself is passed on as it came; the body is mapped only when there
    // is none.
    if (outcome.fault) {
        deliverFault(pending.token, std::move(*outcome.fault));
        return;
    }
    XmlMapping mapping = pending.serializer->deserialize(outcome.body, pending.path, pending.resultType,
                                                         pending.resultElementType);
    // The records own their texts: the reply's bytes go before anyone handles the result.
    outcome.body = QByteArray();
    if (mapping.fault) {
        // The serializer is given neither the address nor the HTTP status, so both are filled in
        // here for the log and the listeners.
        mapping.fault->faultDetail = pending.detail;
        mapping.fault->httpStatus = outcome.httpStatus;
        deliverFault(pending.token, std::move(*mapping.fault));
        return;
    }
    deliverResult(pending.token, std::move(mapping.value));
}

void HTTPMultiService::deliverResult(const AsyncTokenPtr &token, Value result)
{
    // The token and the service announce the same event object, the token first, so its holders
    // have stored the result by the time the service's listeners run.
    const ResultEvent event(std::move(result), token);
    token->applyResult(event);
    dispatchEvent(event);
}

void HTTPMultiService::deliverFault(const AsyncTokenPtr &token, Fault fault)
{
    // The detail is the operation's address without query or user info; the fault string can
    // quote a whole address, so it is left out.
    qCWarning(lcRpc).noquote() << "operation" << token->operationName() << "failed:" << fault.faultCode
                               << "status" << fault.httpStatus << fault.faultDetail;
    const FaultEvent event(std::move(fault), token);
    token->applyFault(event);
    dispatchEvent(event);
}

} // namespace platform::rpc
