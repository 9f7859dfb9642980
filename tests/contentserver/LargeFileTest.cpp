// Large files, the podcast audio above all, are sent from the file as they go out: a range or a
// whole-file request never makes the server hold the file, and downloads that have stalled do
// not keep other requests waiting.
#include "ServerFixture.h"

#include "support/Wait.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr qint64 FileSize = qint64(300) * 1024 * 1024;

// The peak resident memory of a process, from /proc, in bytes.
qint64 peakMemory(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

class LargeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QFile routes(m_root.filePath(QStringLiteral("routes.conf")));
        ASSERT_TRUE(routes.open(QIODevice::WriteOnly));
        routes.write("GET /config.php clubid=49 config.xml\n");
        routes.close();
        QFile config(m_root.filePath(QStringLiteral("config.xml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("<c><title>{{MAIN_BASE}}</title></c>");
        config.close();
        // Sparse: 300 MB that take no room on the disk, zeros but for a marked tail.
        QFile audio(m_root.filePath(QStringLiteral("big.mp3")));
        ASSERT_TRUE(audio.open(QIODevice::WriteOnly));
        ASSERT_TRUE(audio.resize(FileSize - 4));
        ASSERT_TRUE(audio.seek(FileSize - 4));
        audio.write("tail");
        audio.close();
        QFile empty(m_root.filePath(QStringLiteral("empty.mp3")));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer keeps freed chunks in a quarantine of up to 256 MB, which the peak
        // would count as memory the server holds; a server without it shows what it really keeps.
        static const bool quarantineOff = [] {
            return qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":quarantine_size_mb=0");
        }();
        ASSERT_TRUE(quarantineOff);
#endif
        ASSERT_TRUE(m_server.start(m_root.path()));
    }

    [[nodiscard]] QString url(const char *path) const
    {
        return m_server.mainBase().toString() + QString::fromUtf8(path);
    }
    [[nodiscard]] qint64 serverPeakMemory()
    {
        return peakMemory(m_server.process().processId());
    }

    QTemporaryDir m_root;
    ContentServerProcess m_server;
    QNetworkAccessManager m_manager;
};

TEST_F(LargeFile, RangesAreReadFromTheFile)
{
    const struct {
        QByteArray range;
        QByteArray contentRange;
        QByteArray body;
    } cases[] = {
        {"bytes=0-1", "bytes 0-1/314572800", QByteArray(2, '\0')},
        {"bytes=-6", "bytes 314572794-314572799/314572800", QByteArray("\0\0tail", 6)},
        {"bytes=314572798-", "bytes 314572798-314572799/314572800", "il"},
        {"bytes=1000-1003", "bytes 1000-1003/314572800", QByteArray(4, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range.constData());
        const HttpResult r = fetch(m_manager, QUrl(url("/big.mp3")), "GET", {{"Range", c.range}});
        EXPECT_EQ(r.status, 206);
        EXPECT_EQ(r.header("Content-Range"), c.contentRange);
        EXPECT_EQ(r.header("Content-Length"), QByteArray::number(c.body.size()));
        EXPECT_EQ(r.body, c.body);
    }
    const HttpResult head = fetch(m_manager, QUrl(url("/big.mp3")), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(FileSize));
    EXPECT_TRUE(head.body.isEmpty());
    // An empty file, twice on one connection: nothing is left open in between.
    for (int i = 0; i < 2; ++i) {
        const HttpResult empty = fetch(m_manager, QUrl(url("/empty.mp3")));
        EXPECT_EQ(empty.status, 200);
        EXPECT_EQ(empty.header("Content-Length"), "0");
        EXPECT_TRUE(empty.body.isEmpty());
    }
    // Far less than the file: it was never read whole.
    EXPECT_LT(serverPeakMemory(), FileSize / 4);
}

TEST_F(LargeFile, StalledDownloadsHoldNeitherTheFileNorOtherRequests)
{
    // Clients that ask for the whole file and then read nothing: the server sends what the
    // connection takes and waits, holding a chunk each.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    for (int i = 0; i < 10; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setReadBufferSize(qint64(64) * 1024);
        socket->connectToHost(QHostAddress::LocalHost, m_server.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        socket->write(i % 2 ? "GET /big.mp3 HTTP/1.1\r\nHost: x\r\n\r\n"
                            : "GET /big.mp3 HTTP/1.1\r\nHost: x\r\nRange: bytes=0-\r\n\r\n");
        ASSERT_TRUE(socket->waitForBytesWritten(5000));
        stalled.push_back(std::move(socket));
    }
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (const auto &s : stalled)
            if (s->bytesAvailable() == 0)
                return false;
        return true;
    }));

    // An unrelated request is answered while they hang.
    const HttpResult config = fetch(m_manager, QUrl(url("/config.php?clubid=49")));
    EXPECT_EQ(config.status, 200);
    EXPECT_EQ(config.body, "<c><title>" + m_server.mainBase().toString().toUtf8() + "</title></c>");
    EXPECT_LT(serverPeakMemory(), FileSize / 4);

    // A download that goes on receives the file to its last byte.
    QTcpSocket &reader = *stalled.front();
    reader.setReadBufferSize(0);
    qint64 received = 0;
    QByteArray tail;
    const auto drain = [&] {
        const QByteArray chunk = reader.readAll();
        received += chunk.size();
        tail = (tail + chunk).right(4);
    };
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            drain();
            return tail == "tail";
        },
        60000));
    // The head, then exactly the file.
    EXPECT_GT(received, FileSize);
    EXPECT_LT(received, FileSize + 512);
    EXPECT_LT(serverPeakMemory(), FileSize / 4);
}

// Requests sent one after the other on one connection are answered in their order, each reply
// whole: the next one waits until the body of a file has gone out.
TEST_F(LargeFile, RepliesOnOneConnectionComeInOrder)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /big.mp3 HTTP/1.1\r\nHost: x\r\nRange: bytes=-2000000\r\n\r\n"
                 "GET /config.php?clubid=49 HTTP/1.1\r\nHost: x\r\n\r\n"
                 "HEAD /big.mp3 HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray received;
    const QByteArray config = "<c><title>" + m_server.mainBase().toString().toUtf8() + "</title></c>";
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            received += socket.readAll();
            return received.endsWith("Content-Length: 314572800\r\n\r\n");
        },
        30000));
    const qsizetype firstBody = received.indexOf("\r\n\r\n") + 4;
    ASSERT_GT(firstBody, 4);
    EXPECT_TRUE(received.startsWith("HTTP/1.1 206 "));
    EXPECT_TRUE(received.left(firstBody).contains("Content-Range: bytes 312572800-314572799/314572800"));
    const QByteArray body = received.mid(firstBody, 2000000);
    EXPECT_TRUE(body.endsWith("tail"));
    const QByteArray rest = received.mid(firstBody + 2000000);
    EXPECT_TRUE(rest.startsWith("HTTP/1.1 200 ")) << rest.left(40).toStdString();
    EXPECT_TRUE(rest.contains("\r\n\r\n" + config + "HTTP/1.1 200 "));
}

} // namespace
