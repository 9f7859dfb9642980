#include "platform/rpc/NetworkAccess.h"

#include <QNetworkRequest>

namespace platform::rpc {

void ReplyDeleter::operator()(QNetworkReply *reply) const
{
    if (!reply)
        return;
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

NetworkAccess::NetworkAccess(QString userAgent) : m_userAgent(std::move(userAgent))
{
    m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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

// Set before the event loop runs again, so that the network's thread holds back from the first
// body byte on; without it that thread reads all the peer sends, however much, and queues it.
// A redirect is followed by a request of its own, made on the event loop after the redirected
// signal, which does not inherit the limit: it is set again once that request exists.
ReplyPtr bounded(QNetworkReply *reply)
{
    reply->setReadBufferSize(NetworkAccess::ReadBufferSize);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply] {
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(NetworkAccess::ReadBufferSize); },
            Qt::QueuedConnection);
    });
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
