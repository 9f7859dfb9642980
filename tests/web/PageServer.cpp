/*
 * Answers HTTP requests on loopback from a table of fixed pages. Each new connection feeds
 * serve(), which gathers bytes until the request head is complete, records the path, writes one
 * reply and closes. Pages are looked up at request time, so set them before loading their URL.
 */
#include "PageServer.h"

#include <QTcpSocket>

namespace webtests {

PageServer::PageServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // With no port given the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl PageServer::url(const QString &path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(m_server.serverPort());
    u.setPath(path);
    return u;
}

void PageServer::serve(QTcpSocket *socket)
{
    // Only the head matters: the pages are fetched with GET.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (!head.contains("\r\n\r\n")) {
        // A head can arrive in pieces, so what came so far stays on its own socket until readyRead
        // fires again.
        socket->setProperty("head", head);
        return;
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // The query is dropped: "GET /pushed?x=1 HTTP/1.1" is looked up and recorded as "/pushed".
    const QString path =
        requestLine.size() > 1 ? QUrl(QString::fromLatin1(requestLine.at(1))).path() : QString();
    m_requests.append(path);

    QByteArray reply;
    const auto it = m_pages.constFind(path);
    if (it == m_pages.constEnd()) {
        const QByteArray body = "not here";
        reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + it->contentType +
                "\r\nContent-Length: " + QByteArray::number(it->body.size()) +
                "\r\nCache-Control: no-store\r\n" + it->extraHeaders + "Connection: close\r\n\r\n" + it->body;
    }
    socket->write(reply);
    socket->disconnectFromHost();
}

} // namespace webtests
