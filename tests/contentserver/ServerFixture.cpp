/*
 * Sends requests to the content server and blocks until the answer is in, handing back plain
 * values that outlive sockets and replies. fetch() goes through Qt's network stack, while
 * rawStatus() writes its request line on a bare socket; both give 0 when no HTTP status arrives.
 */
#include "ServerFixture.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>

// The first match wins, ignoring case as HTTP does; a missing header and an empty one both give an
// empty array.
QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpResult fetch(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &verb,
                 const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    QNetworkRequest request(url);
    // A stalled transfer is aborted after 10 seconds, so finished normally fires before the
    // 15-second wait below gives up.
    request.setTransferTimeout(10000);
    for (const auto &[key, value] : headers)
        request.setRawHeader(key, value);
    QNetworkReply *reply =
        verb == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(15000);
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    reply->deleteLater();
    return result;
}

int rawStatus(quint16 port, const QByteArray &target)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    // The first line may come in pieces, so reading goes on until its line end, five silent
    // seconds or a closed connection.
    while (!reply.contains("\r\n") && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    // "HTTP/1.1 404 Not Found"
    const QList<QByteArray> words = reply.left(reply.indexOf("\r\n")).split(' ');
    return words.size() >= 2 ? words.at(1).toInt() : 0;
}
