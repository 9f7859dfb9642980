#pragma once
// Plain HTTP requests: GET with query arguments and POST with a URL-encoded form, each
// reported by an HttpCall's "complete" or "fault" event. A caller that does not care about
// the reply may drop the call: the client keeps it until the exchange ends.

#include "platform/events/EventDispatcher.h"
#include "platform/rpc/Fault.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Transfer.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

namespace platform::rpc {

// Ordered name/value pairs: query arguments or form variables.
using FormFields = QList<std::pair<QString, QString>>;

// The URL with the fields appended to its query, URL-encoded.
[[nodiscard]] QUrl urlWithQuery(const QUrl &url, const FormFields &fields);
// An application/x-www-form-urlencoded body of the fields, in their order.
[[nodiscard]] QByteArray formBody(const FormFields &fields);

class HttpCompleteEvent : public Event {
public:
    static inline const EventKey Type{"httpComplete"};
    HttpCompleteEvent(int status, QByteArray contentType, QByteArray body)
        : Event(Type), m_status(status), m_contentType(std::move(contentType)), m_body(std::move(body))
    {
    }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QByteArray &contentType() const { return m_contentType; }
    [[nodiscard]] const QByteArray &body() const { return m_body; }

private:
    int m_status;
    QByteArray m_contentType;
    QByteArray m_body;
};

class HttpFaultEvent : public Event {
public:
    static inline const EventKey Type{"httpFault"};
    explicit HttpFaultEvent(Fault fault) : Event(Type), m_fault(std::move(fault)) {}
    [[nodiscard]] const Fault &fault() const { return m_fault; }

private:
    Fault m_fault;
};

// One request sent by HttpClient; dispatches exactly one "complete" or "fault".
class HttpCall : public EventDispatcher {
public:
    [[nodiscard]] bool isDone() const { return m_done; }

private:
    friend class HttpClient;
    bool m_done = false;
};
using HttpCallPtr = std::shared_ptr<HttpCall>;

class HttpClient {
public:
    explicit HttpClient(NetworkAccess &network) : m_network(network) {}
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpCallPtr get(const QUrl &url, const FormFields &query = {});
    HttpCallPtr post(const QUrl &url, const FormFields &form);

    [[nodiscard]] int pendingCount() const { return int(m_pending.size()); }

private:
    struct Pending {
        HttpCallPtr call;
        std::unique_ptr<Transfer> transfer;
    };
    HttpCallPtr start(ReplyPtr reply);
    void finished(HttpCall *call, TransferOutcome &&outcome);

    NetworkAccess &m_network;
    std::vector<Pending> m_pending;
};

} // namespace platform::rpc
