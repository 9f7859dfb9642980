#pragma once
// The one network access manager of the app: made once, passed to whoever sends requests.
// Sets the transfer time-out, the redirect policy, the user agent, the reply size limit and the
// read buffer of every reply.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

namespace platform::rpc {

// Owner of a reply: on release the reply stops signalling, is aborted if still running and
// is deleted on the event loop. Every reply of the app goes through this one deleter.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const;
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

class NetworkAccess {
public:
    static constexpr std::chrono::milliseconds DefaultTransferTimeout{20000};
    static constexpr std::chrono::milliseconds DefaultRequestDeadline{120000};
    static constexpr qint64 DefaultMaxReplySize = qint64(8) * 1024 * 1024;
    // The most a reply holds unread: past it, the network stops reading from the peer until the
    // reply is read. A reply thus holds at most its cap and this.
    static constexpr qint64 ReadBufferSize = qint64(64) * 1024;

    explicit NetworkAccess(QString userAgent = defaultUserAgent());
    ~NetworkAccess();
    NetworkAccess(const NetworkAccess &) = delete;
    NetworkAccess &operator=(const NetworkAccess &) = delete;

    [[nodiscard]] static QString defaultUserAgent();

    // A transfer that receives nothing for this long is aborted (applies to new requests).
    void setTransferTimeout(std::chrono::milliseconds timeout);
    [[nodiscard]] std::chrono::milliseconds transferTimeout() const { return m_transferTimeout; }
    // However busy, a request that has not finished after this long is aborted.
    void setRequestDeadline(std::chrono::milliseconds deadline) { m_requestDeadline = deadline; }
    [[nodiscard]] std::chrono::milliseconds requestDeadline() const { return m_requestDeadline; }
    // Replies with more bytes than this are aborted as soon as the limit is passed.
    void setMaxReplySize(qint64 bytes) { m_maxReplySize = bytes; }
    [[nodiscard]] qint64 maxReplySize() const { return m_maxReplySize; }
    [[nodiscard]] const QString &userAgent() const { return m_userAgent; }

    // Requests to other than http and https addresses fail through their reply.
    [[nodiscard]] ReplyPtr get(const QUrl &url);
    [[nodiscard]] ReplyPtr post(const QUrl &url, const QByteArray &body, const QByteArray &contentType);

    [[nodiscard]] QNetworkAccessManager &manager() { return m_manager; }

private:
    [[nodiscard]] QNetworkRequest request(const QUrl &url) const;

    QNetworkAccessManager m_manager;
    QString m_userAgent;
    std::chrono::milliseconds m_transferTimeout = DefaultTransferTimeout;
    std::chrono::milliseconds m_requestDeadline = DefaultRequestDeadline;
    qint64 m_maxReplySize = DefaultMaxReplySize;
};

} // namespace platform::rpc
