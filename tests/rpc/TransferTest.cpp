// The reply cap against a peer that never stops sending: the reply is aborted on the first byte
// past the cap and fails as a fault, and what the network hands over never passes the cap plus one
// read buffer, however fast the peer and however busy the GUI thread. And when the outcome is
// handled: as soon as the event loop turns to a reply that has come.
#include "support/LoopbackServer.h"
#include "support/Printers.h"
#include "support/Wait.h"

#include "platform/rpc/Transfer.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <semaphore>
#include <thread>

using namespace platform::rpc;
using namespace testsupport;

namespace {

constexpr qint64 Cap = qint64(1024) * 1024;
// Far past the cap, so that a client that reads all it is sent shows; small enough to be harmless.
constexpr qint64 FloodLimit = qint64(96) * 1024 * 1024;

// One GET through a Transfer, watched from outside: the most the reply ever held unread, the most
// it ever received, and the outcome.
struct Watched {
    Watched(NetworkAccess &network, const QUrl &url)
    {
        ReplyPtr reply = network.get(url);
        QNetworkReply *raw = reply.get();
        // Connected before the Transfer's own, so they see each delivery before it is read.
        QObject::connect(raw, &QIODevice::readyRead, raw,
                         [this, raw] { held = std::max(held, raw->bytesAvailable()); });
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                         [this](qint64 received, qint64) { delivered = std::max(delivered, received); });
        transfer.emplace(network, std::move(reply), [this](TransferOutcome &&out) {
            ++outcomes;
            outcome = std::move(out);
        });
    }
    qint64 held = 0;
    qint64 delivered = 0;
    int outcomes = 0;
    TransferOutcome outcome;
    std::optional<Transfer> transfer;
};

LoopbackServer::Reply flood(bool chunked)
{
    LoopbackServer::Reply reply;
    reply.contentType = QByteArrayLiteral("image/png");
    reply.mode = LoopbackServer::Mode::Flood;
    reply.chunked = chunked;
    reply.sendContentLength = false;
    reply.streamLimit = FloodLimit;
    return reply;
}

// Answers one request from a thread of its own once told to, so that a whole reply can reach Qt's
// network thread while the GUI thread is blocked.
class ThreadedReply {
public:
    explicit ThreadedReply(QByteArray reply)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        m_thread = std::thread([this, reply = std::move(reply), port = std::move(port)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost);
            port.set_value(server.serverPort());
            if (!server.waitForNewConnection(10000))
                return;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(10000))
                request += socket->readAll();
            m_requested = true;
            if (!m_answer.try_acquire_for(std::chrono::seconds(10)))
                return;
            socket->write(reply);
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(10000)) {
            }
            m_sent.release();
            (void)m_done.try_acquire_for(std::chrono::seconds(10));
        });
        m_port = listening.get();
    }
    ~ThreadedReply()
    {
        m_answer.release();
        m_done.release();
        m_thread.join();
    }
    ThreadedReply(const ThreadedReply &) = delete;
    ThreadedReply &operator=(const ThreadedReply &) = delete;

    [[nodiscard]] QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_port)); }
    [[nodiscard]] bool requested() const { return m_requested; }
    [[nodiscard]] bool answer()
    {
        m_answer.release();
        return m_sent.try_acquire_for(std::chrono::seconds(10));
    }

private:
    quint16 m_port = 0;
    std::atomic<bool> m_requested = false;
    std::binary_semaphore m_answer{0};
    std::binary_semaphore m_sent{0};
    std::binary_semaphore m_done{0};
    std::thread m_thread;
};

// Stands for a widget's pending repaint, which Qt posts at low priority.
class PendingRepaint : public QObject {
public:
    explicit PendingRepaint(std::function<void()> painted) : m_painted(std::move(painted))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return QObject::event(e);
        m_painted();
        return true;
    }

private:
    std::function<void()> m_painted;
};

} // namespace

// The first frame of the window waits behind the start-up's configuration reply when that has
// come: the frame never shows the state without it.
TEST(TransferOutcome, IsHandledBeforeARepaintThatWasPendingWhenTheReplyCame)
{
    ThreadedReply server("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4\r\n\r\n<a/>");
    NetworkAccess network;
    std::vector<std::string> order;
    Transfer transfer(network, network.get(server.url()), [&](TransferOutcome &&outcome) {
        order.push_back(outcome.fault ? "fault" : "outcome " + outcome.body.toStdString());
    });
    ASSERT_TRUE(waitFor([&] { return server.requested(); }));
    const PendingRepaint repaint([&] { order.emplace_back("repaint"); });
    ASSERT_TRUE(server.answer());
    QThread::msleep(200); // meanwhile Qt's network thread reads the whole reply
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"outcome <a/>", "repaint"}));
}

TEST(ReplyCap, EndlessFastBodiesAreAbortedWithinTheCapAndOneReadBuffer)
{
    const struct {
        const char *name;
        LoopbackServer::Reply reply;
        bool redirected;
    } cases[] = {
        {"an endless chunked body", flood(true), false},
        {"an endless body without a length", flood(false), false},
        {"an endless chunked body behind a redirect", flood(true), true},
    };
    for (const auto &c : cases) {
        LoopbackServer server;
        NetworkAccess network;
        network.setMaxReplySize(Cap);
        const QString path = QStringLiteral("/picture.png");
        server.setReply(path, c.reply);
        if (c.redirected) {
            LoopbackServer::Reply moved;
            moved.status = 302;
            moved.headers = {{"Location", server.url(path).toEncoded()}};
            server.setReply(QStringLiteral("/moved"), moved);
        }
        // The GUI thread is busy for a while just as the flood begins, as it is when it decodes or
        // lays out: meanwhile only the network's own thread can read.
        QObject::connect(&server, &LoopbackServer::requestReceived, &server,
                         [&path](const LoopbackServer::Request &request) {
                             if (request.path == path)
                                 QTimer::singleShot(0, [] { QThread::msleep(300); });
                         });
        Watched get(network, server.url(c.redirected ? QStringLiteral("/moved") : path));
        ASSERT_TRUE(waitFor([&] { return get.outcomes > 0; }, 10000)) << c.name;
        spin(50);
        EXPECT_EQ(get.outcomes, 1) << c.name;
        ASSERT_TRUE(get.outcome.fault) << c.name;
        EXPECT_EQ(get.outcome.fault->faultCode, FaultCode::TooLarge)
            << c.name << ": " << get.outcome.fault->faultString.toStdString();
        EXPECT_TRUE(get.outcome.body.isEmpty()) << c.name;
        EXPECT_LE(get.held, NetworkAccess::ReadBufferSize) << c.name;
        EXPECT_LE(get.delivered, Cap + NetworkAccess::ReadBufferSize) << c.name;
        // The flood's own connection: after a redirect, Qt may keep another open for reuse.
        EXPECT_TRUE(waitFor([&] { return server.floodsSending() == 0; })) << c.name;
        EXPECT_LT(server.streamedBytes(), FloodLimit) << c.name;
    }
}

// Compressed replies go through the same read buffer: one larger than it still arrives whole,
// and one that would unpack far past the cap fails without the unpacked bytes being held.
TEST(ReplyCap, CompressedBodiesArriveWholeOrFailWithinTheCap)
{
    QByteArray letters(qsizetype(3) * 1024 * 1024, Qt::Uninitialized);
    quint32 state = 1;
    for (char &c : letters) {
        state = state * 1103515245u + 12345u;
        c = char('a' + (state >> 24) % 16); // packs to about half: many read buffers' worth
    }
    const QByteArray bomb(qsizetype(64) * 1024 * 1024, '\0'); // packs to one read buffer
    const struct {
        const char *name;
        QByteArray body;
        bool chunked;
    } cases[] = {
        {"a compressed body with a length", letters, false},
        {"a compressed chunked body", letters, true},
        {"a compression bomb", bomb, false},
    };
    for (const auto &c : cases) {
        LoopbackServer server;
        NetworkAccess network;
        network.setMaxReplySize(Cap * 4);
        network.setTransferTimeout(std::chrono::milliseconds(1000));
        LoopbackServer::Reply reply;
        reply.body = qCompress(c.body, 9).mid(4); // the zlib stream, without Qt's length prefix
        reply.headers = {{"Content-Encoding", "deflate"}};
        reply.chunked = c.chunked;
        server.setReply(QStringLiteral("/packed"), reply);
        Watched get(network, server.url(QStringLiteral("/packed")));
        ASSERT_TRUE(waitFor([&] { return get.outcomes > 0; }, 10000)) << c.name;
        if (c.body.size() <= Cap * 4) {
            ASSERT_GT(reply.body.size(), 8 * NetworkAccess::ReadBufferSize) << c.name;
            ASSERT_FALSE(get.outcome.fault) << c.name << ": " << get.outcome.fault->faultString.toStdString();
            EXPECT_TRUE(get.outcome.body == c.body) << c.name;
        } else {
            EXPECT_TRUE(get.outcome.fault) << c.name;
            EXPECT_TRUE(get.outcome.body.isEmpty()) << c.name;
            EXPECT_LE(get.delivered, Cap * 4 + NetworkAccess::ReadBufferSize) << c.name;
        }
    }
}
