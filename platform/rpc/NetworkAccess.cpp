#include "platform/rpc/NetworkAccess.h"

#include <QNetworkRequest>

namespace platform::rpc {

void ReplyDeleter::operator()(QNetworkReply *reply) const
{
    if (!reply)
        return;
    if (reply->isRunning())
        reply->abort();
    // Deletion waits for the event loop, because the pointer may be released inside one of the
    // reply's own signals.
    reply->deleteLater();
}

NetworkAccess::NetworkAccess(QString userAgent) : m_userAgent(std::move(userAgent))
{
    // Redirects are followed, but not from https down to http.
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt takes the milliseconds as an int, so the count must fit one; the default is 20000.
    m_manager.setTransferTimeout(int(m_transferTimeout.count()));
}

NetworkAccess::~NetworkAccess() = default;

QString NetworkAccess::defaultUserAgent()
{
    return QStringLiteral("Corvane/" CORVANE_VERSION);
}

void NetworkAccess::setTransferTimeout(std::chrono::milliseconds timeout)
{
    m_transferTimeout = timeout;
    m_manager.setTransferTimeout(int(timeout.count()));
}

QNetworkRequest NetworkAccess::request(const QUrl &url) const
{
    // Only the web: the manager would also read file:, qrc: and data: addresses. An empty
    // address fails like any unreachable one, through the reply.
    const QString scheme = url.scheme().toLower();
    QNetworkRequest request(scheme == u"http" || scheme == u"https" ? url : QUrl());
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setTransferTimeout(int(m_transferTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

namespace {

// The network's thread reads all the peer sends, however much, and queues it, unless the request
// it works on has a read buffer. A request takes the size only once it exists, and then not from
// the reply's own: a GET's exists at once, a request with a body (POST) is made on the event loop
// after the reply, and a redirect makes a request of its own on the event loop after the
// redirected signal. So the size is set now, and again after each of those has been made.
ReplyPtr bounded(QNetworkReply *reply)
{
    const auto limit = [reply] { reply->setReadBufferSize(NetworkAccess::ReadBufferSize); };
    limit();
    QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, limit] { QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection); });
    return ReplyPtr(reply);
}

} // namespace

ReplyPtr NetworkAccess::get(const QUrl &url)
{
    return bounded(m_manager.get(request(url)));
}

ReplyPtr NetworkAccess::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType)
{
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    return bounded(m_manager.post(req, body));
}

} // namespace platform::rpc
