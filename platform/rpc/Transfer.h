#pragma once
// One HTTP exchange in progress: reads the reply's body under the size limit and the
// deadline, then reports once, with the body or with a Fault.

#include "platform/rpc/Fault.h"
#include "platform/rpc/NetworkAccess.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform::rpc {

struct TransferOutcome {
    std::optional<Fault> fault; // set when the exchange failed
    int httpStatus = 0;
    QByteArray contentType;
    QByteArray body; // detached: safe to parse in place
};

class Transfer {
public:
    using Handler = std::function<void(TransferOutcome &&)>;

    // The handler runs once, from the event loop, never from this constructor. It may
    // destroy the Transfer; nothing of it is touched after the handler returns.
    Transfer(NetworkAccess &network, ReplyPtr reply, Handler handler);
    ~Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    [[nodiscard]] bool isFinished() const { return !m_reply; }

private:
    enum class Abort { None, TooLarge, Deadline };

    void readAvailable();
    void abortWith(Abort reason);
    void finishLater();
    void finish();

    ReplyPtr m_reply;
    Handler m_handler;
    QByteArray m_body;
    qint64 m_maxSize;
    Abort m_abort = Abort::None;
    bool m_aborting = false;
    QTimer m_deadline;
    // Context of every connection; destroyed first, so nothing reaches a Transfer being destroyed.
    QObject m_guard;
};

} // namespace platform::rpc
