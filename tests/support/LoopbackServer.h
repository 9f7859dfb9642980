#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers each
// path as told (status, body, content type), or holds the reply until released, delays it,
// closes the connection, never answers, or streams without end (from the test's thread, or
// flooding from a thread of its own, however busy the test's thread is).
//
//     testsupport::LoopbackServer server;                       // listens on a free port
//     server.respond(u"/fanlane/clubconfig.php"_s, xmlBytes);   // 200, text/xml
//     server.setReply(u"/slow"_s, {.mode = LoopbackServer::Mode::Hold});
//     network.get(server.url(u"/fanlane/clubconfig.php?clubid=49"_s));
//     ... server.release(u"/slow"_s);  server.requests(u"/slow"_s).first().queryValue(u"clubid"_s)
//
// Unknown paths get 404. Stop it by destroying it (or close()); it never outlives the test.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

class LoopbackServer : public QObject {
    Q_OBJECT
public:
    using Fields = QList<std::pair<QString, QString>>;

    struct Request {
        QByteArray method;
        QString path;                          // percent-decoded, without the query
        QByteArray rawTarget;                  // the request target exactly as sent
        Fields query;                          // decoded query items in order
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        Fields form; // decoded body items, for application/x-www-form-urlencoded

        [[nodiscard]] QByteArray header(const QByteArray &name) const
        {
            return headers.value(name.toLower());
        }
        [[nodiscard]] QString queryValue(const QString &name) const;
        [[nodiscard]] QString formValue(const QString &name) const;
    };

    enum class Mode {
        Respond, // answer at once
        Hold,    // answer when release(path) is called
        Delay,   // answer after delayMs
        Close,   // close the connection without answering
        Never,   // keep the connection open and never answer
        Endless, // send the head, then filler bytes until the client goes away
        Flood,   // as Endless, from a thread of the server's own, as fast as the client reads
    };

    // Qt's HTTP layer sends an idempotent request again when the server drops the connection
    // unanswered, a few times at most (twice has been seen); how often depends on when it sees
    // the close. The app itself never retries: this allows Qt three resends and no more.
    static constexpr int MostRequestsWhenClosed = 4;

    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("text/xml; charset=utf-8");
        QList<std::pair<QByteArray, QByteArray>> headers;
        Mode mode = Mode::Respond;
        int delayMs = 0;
        bool sendContentLength = true; // false: the body ends when the connection closes
        bool chunked = false;          // the body goes in chunks (Transfer-Encoding), with no length
        qint64 streamLimit = 0;        // Endless and Flood: close after this many bytes (0: 512 MB)
    };

    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    [[nodiscard]] bool isListening() const { return m_server.isListening(); }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    // http://127.0.0.1:<port> followed by pathAndQuery (which starts with '/').
    [[nodiscard]] QUrl url(const QString &pathAndQuery = QString()) const;

    void setReply(const QString &path, Reply reply);
    void respond(const QString &path, QByteArray body, int status = 200,
                 QByteArray contentType = QByteArrayLiteral("text/xml; charset=utf-8"));
    void setDefaultReply(Reply reply) { m_defaultReply = std::move(reply); }

    // Sends the replies held for the path (with the path's reply as it is now).
    void release(const QString &path);
    // Sends only the n-th reply still held for the path (0 the oldest), so that replies can
    // arrive out of order; the others stay held.
    void releaseNth(const QString &path, int n);
    [[nodiscard]] int heldCount(const QString &path) const;

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(const QString &path) const;
    [[nodiscard]] int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    [[nodiscard]] int openConnections() const;
    // Bytes sent after the head by Endless and Flood replies, on every connection so far.
    [[nodiscard]] qint64 streamedBytes() const { return m_streamed.load(); }
    // Flood replies still sending: each ends when the client drops its connection (or at its limit).
    [[nodiscard]] int floodsSending() const;

    // Stops listening and drops every connection.
    void close();

    // A URL on 127.0.0.1 at a port nobody listens on: connecting to it is refused.
    [[nodiscard]] static QUrl refusedUrl(const QString &pathAndQuery = QString());

    static constexpr qsizetype MaxHeadSize = qsizetype(64) * 1024;
    static constexpr qsizetype MaxBodySize = qsizetype(16) * 1024 * 1024;

signals:
    void requestReceived(const testsupport::LoopbackServer::Request &request);

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool busy = false; // a request of this connection awaits its reply
        bool closeAfter = false;
        qint64 endlessSent = 0;
    };

    void onNewConnection();
    void processBuffer(Connection &connection);
    void answer(Connection &connection, const Request &request);
    void sendReply(QTcpSocket *socket, const Reply &reply);
    void sendError(Connection &connection, int status);
    void finishReply(QTcpSocket *socket);
    void startEndless(QTcpSocket *socket, const Reply &reply);
    void startFlood(QTcpSocket *socket, const Reply &reply);
    void stopFloods();
    Connection *connectionFor(QTcpSocket *socket);
    [[nodiscard]] Reply replyFor(const QString &path) const;

    QTcpServer m_server;
    QHash<QString, Reply> m_replies;
    Reply m_defaultReply;
    QList<Request> m_requests;
    std::vector<std::unique_ptr<Connection>> m_connections;
    QList<std::pair<QString, QPointer<QTcpSocket>>> m_held;
    struct Flood;
    std::vector<std::unique_ptr<Flood>> m_floods;
    std::atomic<qint64> m_streamed{0};
};

} // namespace testsupport
