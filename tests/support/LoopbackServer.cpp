/*
 * Serves scripted HTTP replies to a client under test, on Qt's event loop in the test's thread.
 * Bytes gather in a connection's buffer until processBuffer can cut out a whole request, which is
 * recorded, announced by signal and handed to answer. From there the reply goes out through
 * sendReply and finishReply, at once or later, or as a stream from a timerless pump or a Flood
 * thread. The busy flag keeps one request at a time per connection. Since sockets can vanish
 * between steps, later steps look their connection up again with connectionFor instead of keeping
 * a pointer to it.
 */
#include "LoopbackServer.h"

#include <QTimer>
#include <QUrlQuery>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace testsupport {

namespace {

// The text goes into the status line and is also the body of sendError's replies. A code not
// listed here, such as 418, gives "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return QByteArrayLiteral("OK");
    case 201:
        return QByteArrayLiteral("Created");
    case 204:
        return QByteArrayLiteral("No Content");
    case 301:
        return QByteArrayLiteral("Moved Permanently");
    case 302:
        return QByteArrayLiteral("Found");
    case 304:
        return QByteArrayLiteral("Not Modified");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 413:
        return QByteArrayLiteral("Content Too Large");
    case 431:
        return QByteArrayLiteral("Request Header Fields Too Large");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 501:
        return QByteArrayLiteral("Not Implemented");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    default:
        return QByteArrayLiteral("Status");
    }
}

// Query strings and form bodies alike: '+' is a space, %XX a byte, UTF-8 throughout.
LoopbackServer::Fields decodeFields(const QByteArray &encoded)
{
    LoopbackServer::Fields fields;
    if (encoded.isEmpty())
        return fields;
    // Splitting comes before decoding, so that an escaped & or = stays part of its value.
    // "a=1%2B2&b=x+y&c" gives (a, "1+2"), (b, "x y") and (c, ""). Only the first = separates, so
    // "k=a=b" gives k the value "a=b".
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs must be replaced before percent-decoding; the other way round, %2B would end
        // up as a space.
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

// The first match wins when a name is repeated. A missing name and a name without a value both
// give an empty string, so look through the field list itself to tell them apart.
QString fieldValue(const LoopbackServer::Fields &fields, const QString &name)
{
    for (const auto &[n, v] : fields)
        if (n == name)
            return v;
    return {};
}

constexpr qint64 EndlessCap = qint64(512) * 1024 * 1024;
constexpr qint64 EndlessChunk = qint64(64) * 1024;

// One HTTP chunk: the size in hex, the bytes, and a line break after each. Empty bytes would give
// "0\r\n\r\n", which ends the whole body, so callers must not pass them in mid-reply.
QByteArray chunkOf(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

// What an endless reply sends again and again: about EndlessChunk bytes, framed as one chunk
// when the reply is chunked.
QByteArray endlessFiller(const LoopbackServer::Reply &reply)
{
    // One item is 33 bytes, so 65536 / 33 = 1985 whole items make 65505 bytes. Framed as a chunk,
    // they follow the size line "ffe1".
    const QByteArray filler =
        QByteArrayLiteral("<item><title>more</title></item>\n").repeated(EndlessChunk / 33);
    return reply.chunked ? chunkOf(filler) : filler;
}

// A streamLimit of zero or less means the cap, so that no stream runs on for ever when a client
// keeps reading.
qint64 endlessLimit(const LoopbackServer::Reply &reply)
{
    return reply.streamLimit > 0 ? reply.streamLimit : EndlessCap;
}

} // namespace

// A flood writes on its own duplicate of the connection's descriptor, without blocking, so that
// it can be told to stop; the connection's QTcpSocket stays with the test's thread and only
// notices when the client goes away.
struct LoopbackServer::Flood {
    // Set by stopFloods in the test's thread and read by run before each round.
    std::atomic<bool> stop{false};
    // Set by run as its last act, after its descriptor is closed; floodsSending counts the floods
    // where it is still false.
    std::atomic<bool> ended{false};
    std::thread thread;

    // Runs in the flood's thread and owns fd, which it closes on every way out. It touches nothing
    // of the server but the atomic counter, so the server must join the thread before it is
    // destroyed.
    void run(int fd, const QByteArray &filler, qint64 limit, std::atomic<qint64> &streamed)
    {
        qint64 sent = 0;
        qsizetype offset = 0;
        while (!stop.load() && sent < limit) {
            pollfd ready{fd, POLLOUT, 0};
            // The 20 ms timeout bounds how long a stop request goes unnoticed when the client has
            // stopped reading and the socket stays full.
            const int n = ::poll(&ready, 1, 20);
            if (n < 0 && errno != EINTR)
                break;
            if (n <= 0)
                continue;
            if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                break;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it,
            // SIGPIPE would end the test process.
            const ssize_t wrote = ::send(fd, filler.constData() + offset, size_t(filler.size() - offset),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    continue;
                break; // the client went away
            }
            // A send may take only part of the filler, and the next one goes on from there, so
            // chunk framing stays intact. After 40000 of 65505 bytes the offset is 40000; once the
            // other 25505 are gone it wraps to 0.
            offset = (offset + wrote) % filler.size();
            sent += wrote;
            streamed.fetch_add(wrote);
        }
        // Closing this duplicate would not end the connection, as the QTcpSocket still holds its
        // own descriptor. The shutdown acts on the socket they share, so the client sees the end
        // of the stream.
        if (sent >= limit)
            ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        ended = true;
    }
};

QString LoopbackServer::Request::queryValue(const QString &name) const
{
    return fieldValue(query, name);
}

QString LoopbackServer::Request::formValue(const QString &name) const
{
    return fieldValue(form, name);
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent)
{
    // The reply for paths without one of their own, until setDefaultReply replaces it.
    m_defaultReply.status = 404;
    m_defaultReply.body = QByteArrayLiteral("not found");
    m_defaultReply.contentType = QByteArrayLiteral("text/plain");
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackServer::onNewConnection);
    // Port 0 lets the system pick a free port, so that servers in tests running side by side do
    // not collide.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LoopbackServer::~LoopbackServer()
{
    // Comes first because the flood threads write to m_streamed, a member of this object.
    stopFloods();
    for (auto &connection : m_connections)
        if (connection->socket) {
            // abort() emits disconnected at once, and the handler for it erases from
            // m_connections, which this loop is walking. Disconnecting first prevents that.
            connection->socket->disconnect(this);
            connection->socket->abort();
        }
    m_connections.clear();
}

QUrl LoopbackServer::url(const QString &pathAndQuery) const
{
    // The path is put in last, so that an escape in it, such as %20, is not taken for a place
    // marker by a further arg().
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

QUrl LoopbackServer::refusedUrl(const QString &pathAndQuery)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port must be read before close(), after which serverPort() gives 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
}

void LoopbackServer::setReply(const QString &path, Reply reply)
{
    m_replies[path] = std::move(reply);
}

void LoopbackServer::respond(const QString &path, QByteArray body, int status, QByteArray contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    setReply(path, std::move(reply));
}

LoopbackServer::Reply LoopbackServer::replyFor(const QString &path) const
{
    // The match is exact, on the decoded path without its query: a reply set for "/a" also serves
    // "/a?x=1", but not "/a/".
    return m_replies.value(path, m_defaultReply);
}

QList<LoopbackServer::Request> LoopbackServer::requests(const QString &path) const
{
    QList<Request> matching;
    for (const Request &request : m_requests)
        if (request.path == path)
            matching.append(request);
    return matching;
}

int LoopbackServer::requestCount(const QString &path) const
{
    return int(std::count_if(m_requests.begin(), m_requests.end(),
                             [&path](const Request &r) { return r.path == path; }));
}

int LoopbackServer::openConnections() const
{
    return int(std::count_if(m_connections.begin(), m_connections.end(), [](const auto &c) {
        // Sockets that are still closing are not counted, though their Connection stays in the
        // list until disconnected arrives.
        return c->socket && c->socket->state() == QAbstractSocket::ConnectedState;
    }));
}

int LoopbackServer::floodsSending() const
{
    return int(
        std::count_if(m_floods.begin(), m_floods.end(), [](const auto &f) { return !f->ended.load(); }));
}

int LoopbackServer::heldCount(const QString &path) const
{
    return int(std::count_if(m_held.begin(), m_held.end(),
                             [&path](const auto &h) { return h.first == path && h.second; }));
}

void LoopbackServer::release(const QString &path)
{
    // The held entries are taken out before anything is sent, because sending can close sockets
    // and run other handlers, which must not meet a half-walked m_held.
    QList<QPointer<QTcpSocket>> sockets;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->first == path) {
            sockets.append(it->second);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    Reply reply = replyFor(path);
    // The path's reply usually still says Hold. Respond makes this an ordinary, complete answer,
    // with the closing chunk if chunked, even if the path has since been set to Endless or Flood.
    reply.mode = Mode::Respond;
    for (const QPointer<QTcpSocket> &socket : sockets) {
        if (!socket)
            continue;
        sendReply(socket, reply);
        finishReply(socket);
    }
}

void LoopbackServer::releaseNth(const QString &path, int n)
{
    QPointer<QTcpSocket> socket;
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        // The path is tested first, so n counts down only on entries for this path. With n = 1 the
        // first match lowers it to 0 and the second is taken. If n is too large, nothing is sent.
        if (it->first == path && n-- == 0) {
            socket = it->second;
            m_held.erase(it);
            break;
        }
    }
    if (!socket)
        return;
    Reply reply = replyFor(path);
    reply.mode = Mode::Respond;
    sendReply(socket, reply);
    finishReply(socket);
}

void LoopbackServer::stopFloods()
{
    // All floods are told to stop before the first join, so that their waits overlap instead of
    // adding up.
    for (auto &flood : m_floods)
        flood->stop = true;
    for (auto &flood : m_floods)
        if (flood->thread.joinable())
            flood->thread.join();
    m_floods.clear();
}

// Can be called from a requestReceived listener, while processBuffer is still at work on one of
// these connections. That is why sockets are deleted later, and why processBuffer checks for its
// connection after the signal.
void LoopbackServer::close()
{
    m_server.close();
    stopFloods();
    // Emptying the member first means that connectionFor finds nothing from here on, and steps
    // still pending for these sockets do nothing.
    auto connections = std::move(m_connections);
    m_connections.clear();
    m_held.clear();
    for (auto &connection : connections)
        if (QTcpSocket *socket = connection->socket) {
            socket->disconnect(this);
            socket->abort();
            // The handler that would have scheduled the deletion was disconnected just above.
            socket->deleteLater();
        }
}

void LoopbackServer::onNewConnection()
{
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Each Connection has its own heap allocation, so references held by processBuffer survive
        // growth of the vector.
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        m_connections.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (Connection *c = connectionFor(socket))
                processBuffer(*c);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The socket is deleted only later, so the QPointer still compares equal here and the
            // entry is found.
            std::erase_if(m_connections, [socket](const auto &c) { return c->socket == socket; });
            socket->deleteLater();
        });
    }
}

LoopbackServer::Connection *LoopbackServer::connectionFor(QTcpSocket *socket)
{
    for (auto &connection : m_connections)
        if (connection->socket == socket)
            return connection.get();
    return nullptr;
}

// Takes as many whole requests from the buffer as it can, stopping when one awaits its reply. It
// runs on new data, and again from finishReply for requests that came in meanwhile. After
// sendError it must return at once, since the connection may be gone.
void LoopbackServer::processBuffer(Connection &connection)
{
    QTcpSocket *socket = connection.socket;
    if (!socket)
        return;
    connection.buffer += socket->readAll();
    while (!connection.busy) {
        const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Without this limit, a client that never ends its head would make the buffer grow
            // without bound.
            if (connection.buffer.size() > MaxHeadSize)
                sendError(connection, 431);
            return;
        }
        if (headEnd > MaxHeadSize) {
            sendError(connection, 431);
            return;
        }
        // Splitting at '\n' leaves a '\r' on each line, which trimmed() removes.
        const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
            sendError(connection, 400);
            return;
        }
        Request request;
        request.method = requestLine[0];
        request.rawTarget = requestLine[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                sendError(connection, 400);
                return;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // Repeated headers are joined in order: two Accept lines "a" and "b" become "a, b". A
            // repeated Content-Length becomes "5, 5", which fails to parse as a number below and
            // gets 400.
            if (request.headers.contains(name))
                request.headers[name] += ", " + value;
            else
                request.headers.insert(name, value);
        }
        if (request.headers.contains("transfer-encoding")) {
            sendError(connection, 501); // chunked request bodies: not needed by any client here
            return;
        }
        qsizetype length = 0;
        if (request.headers.contains("content-length")) {
            bool ok = false;
            length = request.headers.value("content-length").toLongLong(&ok);
            if (!ok || length < 0) {
                sendError(connection, 400);
                return;
            }
            // Checked on the announced length, so an oversized body is refused before it is
            // collected.
            if (length > MaxBodySize) {
                sendError(connection, 413);
                return;
            }
        }
        // Nothing has been taken from the buffer yet, so the head is simply parsed again when more
        // arrives. With headEnd 100 and length 20, 124 bytes are needed; whatever follows them
        // belongs to the next request.
        if (connection.buffer.size() < headEnd + 4 + length)
            return; // the rest of the body is still on its way
        request.body = connection.buffer.mid(headEnd + 4, length);
        connection.buffer.remove(0, headEnd + 4 + length);

        const qsizetype question = request.rawTarget.indexOf('?');
        const QByteArray rawPath = question < 0 ? request.rawTarget : request.rawTarget.left(question);
        request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
        if (question >= 0)
            request.query = decodeFields(request.rawTarget.mid(question + 1));
        if (request.header("content-type").startsWith("application/x-www-form-urlencoded"))
            request.form = decodeFields(request.body);
        connection.closeAfter =
            request.header("connection").toLower() == "close" || requestLine[2] == "HTTP/1.0";
        // Set before the signal and the answer, so that data arriving meanwhile is only buffered.
        connection.busy = true;

        // Recorded before the signal, so that a listener already finds it in requests(). The
        // signal carries the local copy, which stays valid even if the listener calls
        // clearRequests().
        m_requests.append(request);
        emit requestReceived(request);
        // A listener may have closed the server, and with it this connection.
        if (!connectionFor(socket))
            return;
        answer(connection, request);
        // answer() may have closed the socket and dropped the connection.
        if (!connectionFor(socket))
            return;
    }
}

// Whatever the mode, the connection stays busy until finishReply. Under Never that does not
// happen, so later requests on the same connection wait in the buffer unrecorded.
void LoopbackServer::answer(Connection &connection, const Request &request)
{
    QTcpSocket *socket = connection.socket;
    const Reply reply = replyFor(request.path);
    switch (reply.mode) {
    case Mode::Respond:
        sendReply(socket, reply);
        finishReply(socket);
        break;
    case Mode::Hold:
        m_held.append({request.path, QPointer<QTcpSocket>(socket)});
        break;
    case Mode::Delay:
        // With the socket as context, the timer is dropped when the socket is deleted. The reply
        // is captured by value, so a setReply during the delay does not change it.
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] {
            sendReply(socket, reply);
            finishReply(socket);
        });
        break;
    case Mode::Close:
        socket->disconnectFromHost();
        break;
    case Mode::Never:
        break;
    case Mode::Endless:
        startEndless(socket, reply);
        break;
    case Mode::Flood:
        startFlood(socket, reply);
        break;
    }
}

// Writes head and body but leaves the connection's state to finishReply. The body's end is marked
// in one of three ways: by the last chunk, by Content-Length, or by closing the connection.
void LoopbackServer::sendReply(QTcpSocket *socket, const Reply &reply)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (reply.sendContentLength)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    else
        head += "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (reply.chunked) {
        constexpr qsizetype Piece = qsizetype(16) * 1024;
        // A 40000-byte body goes out as chunks of 16384, 16384 and 7232 bytes. An empty body
        // writes none, leaving just the final zero chunk.
        for (qsizetype at = 0; at < reply.body.size(); at += Piece)
            socket->write(chunkOf(reply.body.mid(at, Piece)));
        // A streaming reply leaves its body open here, as the filler chunks are still to come.
        if (reply.mode != Mode::Endless && reply.mode != Mode::Flood)
            socket->write("0\r\n\r\n");
    } else {
        socket->write(reply.body);
    }
    if (Connection *c = connectionFor(socket); c && !reply.sendContentLength && !reply.chunked)
        c->closeAfter = true;
}

// Ends a request's turn: closes the connection if asked, otherwise frees it for the next request.
// disconnectFromHost() sends what is still queued first, but can drop the Connection at once if
// nothing is, so it is not touched afterwards.
void LoopbackServer::finishReply(QTcpSocket *socket)
{
    Connection *connection = connectionFor(socket);
    if (!connection)
        return;
    if (connection->closeAfter) {
        socket->disconnectFromHost();
        return;
    }
    connection->busy = false;
    // A request that arrived while this one was held or delayed brings no further readyRead, so
    // processing is started again from the event loop.
    if (!connection->buffer.isEmpty())
        QTimer::singleShot(0, socket, [this, socket] {
            if (Connection *c = connectionFor(socket))
                processBuffer(*c);
        });
}

void LoopbackServer::sendError(Connection &connection, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("text/plain");
    reply.body = reasonPhrase(status);
    // After a malformed or refused request the start of the next one is unknown, so the buffer is
    // thrown away and the connection closes.
    connection.closeAfter = true;
    connection.busy = true;
    connection.buffer.clear();
    QTcpSocket *socket = connection.socket;
    sendReply(socket, reply);
    finishReply(socket);
}

void LoopbackServer::startEndless(QTcpSocket *socket, const Reply &reply)
{
    // The head and the reply's body (as the first chunk when chunked); the filler follows.
    Reply head = reply;
    // The length cannot be announced, so unless chunked, the head says "Connection: close".
    head.sendContentLength = false;
    sendReply(socket, head);
    if (Connection *c = connectionFor(socket))
        c->closeAfter = true;
    const QByteArray filler = endlessFiller(reply);
    const qint64 limit = endlessLimit(reply);
    const auto pump = [this, socket, filler, limit] {
        Connection *c = connectionFor(socket);
        if (!c || socket->state() != QAbstractSocket::ConnectedState)
            return;
        // Keeps about 256 KB queued and continues on bytesWritten, so a slow client slows the
        // stream instead of filling memory. Whole fillers are sent: a limit of 100000 lets two
        // through, 131010 bytes.
        while (socket->bytesToWrite() < 4 * EndlessChunk && c->endlessSent < limit) {
            socket->write(filler);
            c->endlessSent += filler.size();
            m_streamed.fetch_add(filler.size());
        }
        if (c->endlessSent >= limit)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

void LoopbackServer::startFlood(QTcpSocket *socket, const Reply &reply)
{
    Reply head = reply;
    head.sendContentLength = false;
    sendReply(socket, head);
    if (Connection *c = connectionFor(socket))
        c->closeAfter = true;
    // The flood starts once the head has gone out through the socket, so that nothing overtakes it.
    const auto start = [this, socket, filler = endlessFiller(reply), limit = endlessLimit(reply)] {
        // The duplicate gives the thread a descriptor of its own, valid even after the QTcpSocket
        // closes; run closes it.
        const int fd = ::dup(int(socket->socketDescriptor()));
        if (fd < 0)
            return;
        auto flood = std::make_unique<Flood>();
        Flood *raw = flood.get();
        raw->thread =
            std::thread([raw, fd, filler, limit, this] { raw->run(fd, filler, limit, m_streamed); });
        // A finished flood stays in the list until stopFloods joins its thread, since destroying a
        // joinable std::thread ends the program.
        m_floods.push_back(std::move(flood));
    };
    socket->flush();
    if (socket->bytesToWrite() == 0) {
        start();
        return;
    }
    // A context object of its own lets this one connection be cut without touching others on the
    // socket. As the socket's child, it also goes if the socket does.
    auto *const once = new QObject(socket);
    connect(socket, &QTcpSocket::bytesWritten, once, [socket, once, start] {
        if (socket->bytesToWrite() > 0)
            return;
        once->deleteLater();
        // deleteLater() leaves the object alive for now, so without this a further bytesWritten
        // could start a second flood.
        QObject::disconnect(socket, nullptr, once, nullptr);
        start();
    });
}

} // namespace testsupport
