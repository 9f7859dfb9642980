/*
 * Encodes form fields for queries and bodies, and runs plain GET and POST requests. Both requests
 * go through start(), which parks the call beside its Transfer in m_pending. The transfer's
 * outcome comes back to finished(), which removes the entry, marks the call done and dispatches
 * its one event.
 */
#include "platform/rpc/HttpClient.h"

#include "platform/rpc/RpcLog.h"

#include <QUrlQuery>

#include <algorithm>

namespace platform::rpc {

namespace {

// QUrlQuery leaves '+' and some delimiters as they are; form values must survive a server's
// form decoding exactly, so every reserved character is percent-encoded.
QByteArray encodeComponent(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray encodeFields(const FormFields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        // Each field writes at least its "=", so the output is empty only before the first one,
        // even when a name and value are both empty.
        if (!out.isEmpty())
            out += '&';
        out += encodeComponent(name);
        out += '=';
        out += encodeComponent(value);
    }
    return out;
}

} // namespace

QUrl urlWithQuery(const QUrl &url, const FormFields &fields)
{
    if (fields.isEmpty())
        return url;
    QUrl result = url;
    // The existing query is taken in its encoded form and extended: "a=1" with the field b = "x y"
    // becomes "a=1&b=x%20y".
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty())
        query += '&';
    query += encodeFields(fields);
    // The query is already percent-encoded. StrictMode takes it that way, where DecodedMode would
    // turn each "%" into "%25".
    result.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return result;
}

QByteArray formBody(const FormFields &fields)
{
    return encodeFields(fields);
}

HttpClient::~HttpClient() = default;

HttpCallPtr HttpClient::get(const QUrl &url, const FormFields &query)
{
    return start(m_network.get(urlWithQuery(url, query)));
}

HttpCallPtr HttpClient::post(const QUrl &url, const FormFields &form)
{
    return start(m_network.post(url, formBody(form), QByteArrayLiteral("application/x-www-form-urlencoded")));
}

HttpCallPtr HttpClient::start(ReplyPtr reply)
{
    auto call = std::make_shared<HttpCall>();
    HttpCall *raw = call.get();
    auto transfer =
        std::make_unique<Transfer>(m_network, std::move(reply), [this, raw](TransferOutcome &&outcome) {
            finished(raw, std::move(outcome));
        });
    m_pending.push_back({call, std::move(transfer)});
    return call;
}

void HttpClient::finished(HttpCall *call, TransferOutcome &&outcome)
{
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [call](const Pending &p) { return p.call.get() == call; });
    if (it == m_pending.end())
        return;
    // Keep the call alive through its own event even when the caller dropped it.
    HttpCallPtr keep = std::move(it->call);
    m_pending.erase(it);
    // Set before the dispatch, so a listener that asks isDone() gets true.
    keep->m_done = true;
    if (outcome.fault) {
        qCWarning(lcRpc).noquote() << "request failed:" << outcome.fault->faultCode << "status"
                                   << outcome.fault->httpStatus << outcome.fault->faultDetail;
        keep->dispatchEvent(HttpFaultEvent(std::move(*outcome.fault)));
    } else
        keep->dispatchEvent(
            HttpCompleteEvent(outcome.httpStatus, std::move(outcome.contentType), std::move(outcome.body)));
}

} // namespace platform::rpc
