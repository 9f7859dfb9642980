#pragma once
// The service control of a generated service: a list of operations, looked up by name, each
// sent as an HTTP request whose XML reply is mapped onto records. A call's token gets the
// outcome first, then this service dispatches a ResultEvent ("result") or FaultEvent ("fault").

#include "platform/events/EventDispatcher.h"
#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Operation.h"
#include "platform/rpc/Transfer.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace platform::rpc {

class HTTPMultiService : public EventDispatcher {
public:
    explicit HTTPMultiService(NetworkAccess &network);
    ~HTTPMultiService() override;

    void setOperationList(QList<std::shared_ptr<Operation>> operations);
    [[nodiscard]] const QList<std::shared_ptr<Operation>> &operationList() const { return m_operations; }
    [[nodiscard]] Operation *getOperation(const QString &name) const;

    // Sends the named operation; an unknown name faults through the token like any failure.
    AsyncTokenPtr send(const QString &operationName, const QList<Value> &arguments);

    [[nodiscard]] NetworkAccess &networkAccess() const { return m_network; }
    [[nodiscard]] int pendingCount() const { return int(m_pending.size()); }

private:
    friend class Operation;

    // What a reply is mapped with, copied at send time so that a later change of the
    // operation does not reach a call in flight.
    struct Pending {
        AsyncTokenPtr token;
        std::shared_ptr<const XmlReplyFilter> serializer;
        ElementPath path;
        const valueobjects::RecordClass *resultType;
        const valueobjects::RecordClass *resultElementType;
        QString detail;
        std::unique_ptr<Transfer> transfer;
    };

    AsyncTokenPtr send(const Operation &operation, const QList<Value> &arguments);
    AsyncTokenPtr failLater(AsyncTokenPtr token, Fault fault);
    void completed(AsyncToken *token, TransferOutcome &&outcome);
    void deliverResult(const AsyncTokenPtr &token, Value result);
    void deliverFault(const AsyncTokenPtr &token, Fault fault);

    NetworkAccess &m_network;
    QList<std::shared_ptr<Operation>> m_operations;
    std::vector<Pending> m_pending;
    // Context of queued calls; destroyed first, so none reaches a destroyed service.
    QObject m_context;
};

} // namespace platform::rpc
