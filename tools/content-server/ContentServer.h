#pragma once
// The demo content server: answers the app's script addresses from the route table and every
// other path from the files under its root, on loopback addresses only. Text files get the two
// base-address placeholders filled in; byte ranges are answered so that audio can seek.

#include "RouteTable.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPair>

#include <optional>

class QHostAddress;
class QTcpServer;

struct ContentRequest {
    QByteArray method;
    QByteArray path;        // as sent, percent-encoded
    QByteArray query;       // as sent, percent-encoded, without "?"
    QByteArray range;       // the Range header, if any
    QByteArray contentType; // the Content-Type header, if any
    QByteArray body;
};

// A part of a file that is sent as the body, read in chunks while it goes out, so that no
// request holds a whole file in memory.
struct FileSlice {
    QString fileName;
    qint64 offset = 0;
    qint64 length = 0;
};

struct ContentReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;               // the body, unless it comes from a file
    std::optional<FileSlice> file; // set: the body is this part of a file
    bool headOnly = false;

    [[nodiscard]] qint64 bodySize() const { return file ? file->length : body.size(); }
};

class ContentServer : public QAbstractHttpServer {
public:
    // Files are looked for under root, then under each folder of `generated` (what the build
    // writes, such as the podcast audio), each with the same confinement.
    ContentServer(const QString &root, RouteTable routes, const QStringList &generated = {},
                  QObject *parent = nullptr);

    // Listens on a loopback address (anything else is refused). Port 0 picks a free port; the
    // other loopback address is taken too, on the same port, when it can be.
    [[nodiscard]] bool start(const QHostAddress &host, quint16 port, QString *error);
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString mainBase() const { return m_mainBase; }
    [[nodiscard]] QString secondBase() const { return m_secondBase; }

    [[nodiscard]] ContentReply respond(const ContentRequest &request) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] ContentReply routeReply(const Route &route, const ContentRequest &request) const;
    [[nodiscard]] ContentReply fileReply(const QString &relativePath, const ContentRequest &request) const;
    [[nodiscard]] QString resolve(const QString &relativePath) const;
    // The log line of an answered registration post, or nothing.
    [[nodiscard]] QByteArray registrationNote(const ContentRequest &request, int status) const;

    QDir m_root;
    QString m_canonicalRoot;
    QStringList m_canonicalGenerated;
    RouteTable m_routes;
    quint16 m_port = 0;
    QString m_mainBase;
    QString m_secondBase;
};
