#include "platform/rpc/Transfer.h"

#include "platform/rpc/RpcLog.h"

#include <QNetworkRequest>

#include <algorithm>

namespace platform::rpc {

namespace {

bool isTimeout(QNetworkReply::NetworkError error)
{
    // Qt reports its own transfer time-out as a cancelled operation.
    return error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
}

QString statusText(int status, const QNetworkReply &reply)
{
    // Gives "HTTP status 404 Not Found", or "HTTP status 404" when the reply carries no reason
    // phrase, as with HTTP/2.
    const QString reason =
        QString::fromLatin1(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    return reason.isEmpty() ? QStringLiteral("HTTP status %1").arg(status)
                            : QStringLiteral("HTTP status %1 %2").arg(status).arg(reason);
}

} // namespace

Transfer::Transfer(NetworkAccess &network, ReplyPtr reply, Handler handler)
    : m_reply(std::move(reply)), m_handler(std::move(handler)), m_maxSize(network.maxReplySize())
{
    QNetworkReply *r = m_reply.get();
    QObject::connect(r, &QNetworkReply::metaDataChanged, &m_guard, [this] {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxSize)
            abortWith(Abort::TooLarge);
        else if (length.isValid() && length.toLongLong() > 0)
            m_body.reserve(qsizetype(length.toLongLong()));
    });
    QObject::connect(r, &QIODevice::readyRead, &m_guard, [this] { readAvailable(); });
    // At once: a reply that has come is handled before anything else the event loop holds (the
    // first frame, say), so that the window never shows the state without it.
    QObject::connect(r, &QNetworkReply::finished, &m_guard, [this] {
        if (m_aborting)
            finishLater();
        else
            finish();
    });

    if (network.requestDeadline().count() > 0) {
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_guard, [this] { abortWith(Abort::Deadline); });
        m_deadline.start(network.requestDeadline());
    }
    if (r->isFinished())
        finishLater();
}

void Transfer::finishLater()
{
    // Queued, so that the handler never runs inside a Qt call of ours (abort) or this
    // constructor, as it may destroy this Transfer.
    QMetaObject::invokeMethod(
        &m_guard, [this] { finish(); }, Qt::QueuedConnection);
}

void Transfer::readAvailable()
{
    if (!m_reply || m_abort != Abort::None)
        return;
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    // With a limit of 100 and 90 bytes held, 10 more are taken and 11 abort.
    if (m_body.size() + available > m_maxSize) {
        abortWith(Abort::TooLarge);
        return;
    }
    // Straight into the body, with no chunk in between. Without a Content-Length the body
    // grows geometrically; finish() gives the spare room back.
    const qsizetype had = m_body.size();
    m_body.resize(had + qsizetype(available));
    const qint64 got = m_reply->read(m_body.data() + had, available);
    // read() may give fewer bytes than asked for, or -1; this cuts off the part that was not
    // filled.
    m_body.resize(had + qsizetype(std::max<qint64>(got, 0)));
}

void Transfer::abortWith(Abort reason)
{
    if (!m_reply || m_abort != Abort::None)
        return;
    // Also when the reply has already finished: its outcome is this fault, not its bytes.
    m_abort = reason;
    if (reason == Abort::TooLarge)
        qCWarning(lcRpc).noquote() << "reply from" << loggableAddress(m_reply->url()) << "passed" << m_maxSize
                                   << "bytes: aborted";
    m_body.clear(); // frees it; the reply's own buffer goes with the abort
    if (!m_reply->isFinished()) {
        m_aborting = true;
        m_reply->abort(); // finished() comes from inside
        m_aborting = false;
    }
}

void Transfer::finish()
{
    if (!m_reply || !m_handler)
        return;
    m_deadline.stop();
    // Fetches what is left and may itself set TooLarge, so it has to run before m_abort is tested.
    readAvailable();

    QNetworkReply &reply = *m_reply;
    TransferOutcome out;
    out.httpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.contentType = reply.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QString where = reply.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);

    // Our own abort is tested first, because it also leaves a cancelled error on the reply, which
    // would pass for a time-out. The status comes before error(), since Qt reports a 404 as an
    // error too and it would end up as a Connection fault.
    if (m_abort == Abort::TooLarge) {
        out.fault =
            Fault{FaultCode::TooLarge, QStringLiteral("The reply is larger than %1 bytes").arg(m_maxSize),
                  where, out.httpStatus};
    } else if (m_abort == Abort::Deadline) {
        out.fault =
            Fault{FaultCode::Timeout, QStringLiteral("The request took too long"), where, out.httpStatus};
    } else if (out.httpStatus != 0 && (out.httpStatus < 200 || out.httpStatus > 299)) {
        out.fault = Fault{FaultCode::HttpStatus, statusText(out.httpStatus, reply), where, out.httpStatus};
    } else if (reply.error() != QNetworkReply::NoError) {
        out.fault =
            Fault{isTimeout(reply.error()) ? FaultCode::Timeout : FaultCode::Connection,
                  isTimeout(reply.error()) ? QStringLiteral("The request timed out") : reply.errorString(),
                  where, out.httpStatus};
    } else {
        m_body.squeeze(); // the reply is mapped with it; nothing more is appended
        out.body = std::move(m_body);
        out.body.detach();
    }

    // Both leave the object before the call, so the handler may destroy this Transfer and sees
    // isFinished() answer true.
    Handler handler = std::move(m_handler);
    m_reply.reset();
    handler(std::move(out));
}

} // namespace platform::rpc
