#pragma once
// An HTTP server on 127.0.0.1 that serves one sound and ignores byte ranges: every request gets
// the whole file with 200, as some podcast hosts answer. It can still claim "Accept-Ranges: bytes",
// as a misconfigured host does. It records the Range header of each request. It runs on a thread
// of its own, so that it answers also while the test's thread waits inside the audio engine.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <cmath>
#include <memory>
#include <numbers>

namespace testsupport {

class RangelessServer {
public:
    static constexpr qsizetype MaxHeadSize = qsizetype(16) * 1024;

    RangelessServer(QByteArray body, bool claimsRanges)
        : m_body(std::move(body)), m_claimsRanges(claimsRanges)
    {
        m_thread.start();
        m_server.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
                    while (QTcpSocket *socket = m_server.nextPendingConnection())
                        take(socket);
                });
                if (m_server.listen(QHostAddress::LocalHost))
                    m_port = m_server.serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~RangelessServer()
    {
        QMetaObject::invokeMethod(
            &m_server,
            [this] {
                m_server.close();
                // The connections go with the server's thread, before the server object itself.
                qDeleteAll(m_server.findChildren<QTcpSocket *>());
                m_server.moveToThread(m_thread.thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    RangelessServer(const RangelessServer &) = delete;
    RangelessServer &operator=(const RangelessServer &) = delete;

    [[nodiscard]] bool isListening() const { return m_port != 0; }
    [[nodiscard]] QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/episode.wav").arg(m_port));
    }
    // The Range header of each request, in order (empty where there was none).
    [[nodiscard]] QList<QByteArray> ranges() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_ranges;
    }

    // A WAV file of a 440 Hz tone, 8 kHz mono, 16 bits.
    static QByteArray tone(int seconds)
    {
        constexpr int Rate = 8000;
        const quint32 dataSize = quint32(seconds) * Rate * 2;
        QByteArray wav;
        const auto u32 = [&wav](quint32 v) {
            for (int i = 0; i < 4; ++i)
                wav.append(char((v >> (8 * i)) & 0xff));
        };
        const auto u16 = [&wav](quint16 v) {
            wav.append(char(v & 0xff));
            wav.append(char(v >> 8));
        };
        wav.append("RIFF");
        u32(36 + dataSize);
        wav.append("WAVEfmt ");
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(Rate);
        u32(Rate * 2);
        u16(2);
        u16(16);
        wav.append("data");
        u32(dataSize);
        for (quint32 i = 0; i < dataSize / 2; ++i)
            u16(quint16(qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / Rate))));
        return wav;
    }

private:
    // On the server's thread.
    void take(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            head->append(socket->read(MaxHeadSize - head->size()));
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0) {
                if (head->size() >= MaxHeadSize)
                    socket->abort();
                return;
            }
            QByteArray range;
            for (const QByteArray &line : head->left(end).split('\n'))
                if (line.toLower().startsWith("range:"))
                    range = line.mid(6).trimmed();
            {
                const QMutexLocker lock(&m_mutex);
                m_ranges << range;
            }
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nConnection: close\r\n";
            if (m_claimsRanges)
                reply += "Accept-Ranges: bytes\r\n";
            reply += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
            socket->write(reply);
            socket->write(m_body);
            socket->disconnectFromHost();
        });
    }

    const QByteArray m_body;
    const bool m_claimsRanges;
    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_ranges;
};

} // namespace testsupport
