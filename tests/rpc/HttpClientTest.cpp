// Plain GET and POST requests: query and form encoding, completion and failure, redirects,
// and calls whose replies nobody waits for.
#include "support/LoopbackServer.h"
#include "support/Printers.h"
#include "support/Wait.h"

#include "platform/rpc/HttpClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::rpc;
using namespace testsupport;

namespace {

// Sends requests from an HttpClient to a LoopbackServer and checks both ends: the events a call
// raises and the request the server recorded. A test sets up the reply, starts the call, attaches
// a CallLog to it and then waits until the log has counted an outcome. The log subscribes only
// after get or post has returned, so the tests rely on no event being raised inside those
// functions, even for an address that is refused. The last tests speak to the server over bare
// sockets, to check the server itself.
struct CallLog {
    // The callbacks capture this, so a log must stay where it was built: a copy or a moved object
    // would not receive the events.
    explicit CallLog(HttpCall &call)
    {
        subs += platform::listen<HttpCompleteEvent>(call, [this](const HttpCompleteEvent &e) {
            const auto &event = e;
            ++completes;
            status = event.status();
            body = event.body();
        });
        subs += platform::listen<HttpFaultEvent>(call, [this](const HttpFaultEvent &e) {
            ++faults;
            fault = e.fault();
        });
    }
    platform::Subscriptions subs;
    // Counted instead of flagged, so a call that reported its outcome twice would show.
    int completes = 0;
    int faults = 0;
    // Filled by a completion only; after a fault it stays 0 and the HTTP status, if there was one,
    // is in fault.httpStatus.
    int status = 0;
    QByteArray body;
    Fault fault;
};

class Http : public ::testing::Test {
protected:
    LoopbackServer server;
    NetworkAccess network;
    // Built from a reference to network, so it must be declared after it: members are constructed
    // in this order and destroyed in reverse.
    HttpClient client{network};
};

// Values that break under careless encoding: separators and a plus sign, a letter outside ASCII,
// an empty value, a blank in a name. The text %41 must be sent as %2541, or it would arrive as the
// letter A.
const LoopbackServer::Fields AwkwardFields = {
    {QStringLiteral("deviceRegId"), QStringLiteral("APA91b+x/y=z&w ü")},
    {QStringLiteral("clubId"), QStringLiteral("49")},
    {QStringLiteral("empty"), QString()},
    {QStringLiteral("a b"), QStringLiteral("%41")},
};

TEST_F(Http, PostSendsAnOrderedUrlEncodedForm)
{
    server.respond(QStringLiteral("/fanlane/gcm/regdevice.php"), "ok", 200, "text/plain");
    const HttpCallPtr call =
        client.post(server.url(QStringLiteral("/fanlane/gcm/regdevice.php")), AwkwardFields);
    CallLog log(*call);
    ASSERT_TRUE(waitFor([&] { return log.completes == 1; }));
    EXPECT_EQ(log.status, 200);
    EXPECT_EQ(log.body, QByteArrayLiteral("ok"));
    EXPECT_TRUE(call->isDone());

    // An ASSERT, because first() may not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const auto &request = server.requests().first();
    EXPECT_EQ(request.method, QByteArrayLiteral("POST"));
    EXPECT_EQ(request.header("content-type"), QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The fields travel in the body alone, not in the address as well.
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_EQ(request.form, AwkwardFields);
}

TEST_F(Http, GetAppendsQueryArgumentsToTheUrl)
{
    server.respond(QStringLiteral("/q"), "<a/>");
    const HttpCallPtr call = client.get(server.url(QStringLiteral("/q?fixed=1")), AwkwardFields);
    CallLog log(*call);
    ASSERT_TRUE(waitFor([&] { return log.completes == 1; }));
    ASSERT_EQ(server.requests().size(), 1);
    // The query already in the address is kept and comes before the added arguments.
    LoopbackServer::Fields expected = {{QStringLiteral("fixed"), QStringLiteral("1")}};
    expected += AwkwardFields;
    EXPECT_EQ(server.requests().first().query, expected);
}

TEST_F(Http, DroppedCallsStillFinishAndAreReleased)
{
    server.respond(QStringLiteral("/fanlane/gcm/unregdevice.php"), "ok", 200, "text/plain");
    // The returned pointer is dropped at once, so only the client can keep the call alive until
    // its reply is in.
    client.post(server.url(QStringLiteral("/fanlane/gcm/unregdevice.php")),
                {{QStringLiteral("deviceRegId"), QStringLiteral("r")}});
    // A call that fails must leave the pending list just like one that succeeds.
    client.post(LoopbackServer::refusedUrl(QStringLiteral("/x")), {});
    EXPECT_EQ(client.pendingCount(), 2);
    ASSERT_TRUE(waitFor([&] { return client.pendingCount() == 0; }));
    // Dropping the pointer does not cancel the call: the request still reached the server.
    EXPECT_EQ(server.requestCount(QStringLiteral("/fanlane/gcm/unregdevice.php")), 1);
}

TEST_F(Http, FailuresAreFaultEvents)
{
    // Nothing is registered under this path, so the server answers 404. That is a complete HTTP
    // reply, yet it is reported as a fault, with the status kept; the refused connection has no
    // status to give.
    const HttpCallPtr missing = client.get(server.url(QStringLiteral("/nothing-here")));
    const HttpCallPtr refused = client.get(LoopbackServer::refusedUrl(QStringLiteral("/x")));
    CallLog missingLog(*missing);
    CallLog refusedLog(*refused);
    ASSERT_TRUE(waitFor([&] { return missingLog.faults == 1 && refusedLog.faults == 1; }));
    EXPECT_EQ(missingLog.completes + refusedLog.completes, 0);
    EXPECT_EQ(missingLog.fault.faultCode, FaultCode::HttpStatus);
    EXPECT_EQ(missingLog.fault.httpStatus, 404);
    EXPECT_EQ(refusedLog.fault.faultCode, FaultCode::Connection);
}

// The body is read in whatever pieces the network hands over (one read buffer at most), into one
// buffer sized by the Content-Length when there is one: every byte arrives, in order, up to the
// cap and no further, with a length, without one, or in chunks.
TEST_F(Http, BodiesArriveWholeUpToTheCapWithOrWithoutALength)
{
    // The 7 keeps the cap off any round buffer size, so the last piece read is a partial one.
    constexpr qint64 Cap = 1024 * 1024 + 7;
    network.setMaxReplySize(Cap);
    const auto bytes = [](qint64 size) {
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        quint32 state = 12345;
        for (char &c : out) {
            // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same bytes on
            // every run.
            state = state * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after a short
            // cycle.
            c = char(state >> 24); // NUL and every other byte value included
        }
        return out;
    };
    // The sizes meet the limit from both sides in all three framings: Cap bytes are accepted and
    // Cap + 1 refused, whether the length is announced, left out or replaced by chunks.
    const struct {
        qint64 size;
        bool sendContentLength;
        bool refused;
        bool chunked = false;
    } cases[] = {
        {1, true, false},          {1, false, false},
        {100000, true, false},     {100000, false, false},
        {Cap, true, false},        {Cap, false, false},
        {Cap + 1, true, true},     {Cap + 1, false, true},
        {1, false, false, true},   {100000, false, false, true},
        {Cap, false, false, true}, {Cap + 1, false, true, true},
    };
    for (const auto &c : cases) {
        // All three settings go into the path, so no case is answered with another's reply.
        const QString path =
            QStringLiteral("/body-%1-%2-%3").arg(c.size).arg(c.sendContentLength).arg(c.chunked);
        LoopbackServer::Reply reply;
        reply.body = bytes(c.size);
        reply.contentType = QByteArrayLiteral("application/octet-stream");
        reply.sendContentLength = c.sendContentLength;
        reply.chunked = c.chunked;
        server.setReply(path, reply);
        const HttpCallPtr call = client.get(server.url(path));
        CallLog log(*call);
        const std::string name = path.toStdString();
        // Waiting for either outcome lets a wrong one end the wait at once, to be named by the
        // checks below.
        ASSERT_TRUE(waitFor([&] { return log.completes + log.faults == 1; })) << name;
        if (c.refused) {
            EXPECT_EQ(log.faults, 1) << name;
            EXPECT_EQ(log.fault.faultCode, FaultCode::TooLarge) << name;
        } else {
            ASSERT_EQ(log.completes, 1) << name << ": " << log.fault.faultString.toStdString();
            EXPECT_EQ(log.body.size(), reply.body.size()) << name;
            // Compared inside EXPECT_TRUE so that a mismatch does not print two bodies of up to a
            // megabyte.
            EXPECT_TRUE(log.body == reply.body) << name;
        }
    }
}

TEST_F(Http, OnlyWebAddressesAreFetched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile local(dir.filePath(QStringLiteral("local.xml")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    // The file exists and has content, so the fault cannot be put down to a missing file, and a
    // body that was read would show.
    local.write("<secret/>");
    local.close();
    for (const QUrl &url : {QUrl::fromLocalFile(local.fileName()), QUrl(QStringLiteral("data:text/xml,<a/>")),
                            QUrl(QStringLiteral("qrc:/anything"))}) {
        const HttpCallPtr call = client.get(url);
        CallLog log(*call);
        ASSERT_TRUE(waitFor([&] { return log.completes + log.faults == 1; })) << url.toString().toStdString();
        EXPECT_EQ(log.faults, 1) << url.toString().toStdString();
        EXPECT_TRUE(log.body.isEmpty());
    }
}

TEST_F(Http, SameSchemeRedirectsAreFollowed)
{
    LoopbackServer::Reply moved;
    moved.status = 302;
    // A Location without a scheme or host is resolved against the address requested, so the
    // redirect stays on this server.
    moved.headers = {{QByteArrayLiteral("Location"), QByteArrayLiteral("/new")}};
    server.setReply(QStringLiteral("/old"), moved);
    server.respond(QStringLiteral("/new"), "<moved/>");
    const HttpCallPtr call = client.get(server.url(QStringLiteral("/old")));
    CallLog log(*call);
    ASSERT_TRUE(waitFor([&] { return log.completes + log.faults == 1; }));
    // The 302 raises no event of its own; the caller sees one completion, with the final body.
    EXPECT_EQ(log.completes, 1);
    EXPECT_EQ(log.body, QByteArrayLiteral("<moved/>"));
}

TEST(HttpEncoding, UrlWithQueryKeepsEveryCharacter)
{
    const QUrl url = urlWithQuery(QUrl(QStringLiteral("http://127.0.0.1/p")),
                                  {{QStringLiteral("q"), QStringLiteral("#tag +1&x=y")}});
    // Left bare, # would start a fragment, & and = would split the value, and a plus sign would be
    // read as a blank by form decoders.
    EXPECT_EQ(url.toEncoded(), QByteArrayLiteral("http://127.0.0.1/p?q=%23tag%20%2B1%26x%3Dy"));
    // The form body writes a blank as %20 too, not as a plus sign, and é as its two UTF-8 bytes.
    EXPECT_EQ(
        formBody({{QStringLiteral("a"), QStringLiteral("1 2")}, {QStringLiteral("b"), QStringLiteral("é")}}),
        QByteArrayLiteral("a=1%202&b=%C3%A9"));
}

// The server itself: keep-alive, hold and release, and bad requests.
TEST(LoopbackServerSelf, AnswersSeveralRequestsOnOneConnection)
{
    LoopbackServer server;
    server.respond(QStringLiteral("/a"), "A", 200, "text/plain");
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // Both requests go out in one write, so the server has to find the borders itself: the first
    // ends at its blank line, the second after the 3 bytes its Content-Length announces.
    socket.write("GET /a?x=1 HTTP/1.1\r\nHost: h\r\n\r\nPOST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n\r\nk=v");
    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        // Collected over all reads, as a status line may be split between two of them.
        received += socket.readAll();
        return received.count("HTTP/1.1 200 OK") == 2;
    }));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].queryValue(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(server.requests()[1].formValue(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(LoopbackServerSelf, HoldsUntilReleasedAndRefusesGarbage)
{
    LoopbackServer server;
    LoopbackServer::Reply held;
    held.body = "late";
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(QStringLiteral("/h"), held);
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(first.waitForConnected(2000));
    first.write("GET /h HTTP/1.1\r\n\r\n");
    // Waits until the server has the request; otherwise the silence checked below could just mean
    // that it had not arrived yet.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(QStringLiteral("/h")) == 1; }));
    // Gives a reply sent too early the time to show up.
    spin(30);
    EXPECT_EQ(first.bytesAvailable(), 0);
    server.release(QStringLiteral("/h"));
    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        received += first.readAll();
        return received.endsWith("late");
    }));

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(second.waitForConnected(2000));
    second.write("NONSENSE\r\n\r\n");
    // Still holds the first reply, which would keep startsWith from ever seeing the 400.
    received.clear();
    ASSERT_TRUE(waitFor([&] {
        received += second.readAll();
        return received.startsWith("HTTP/1.1 400");
    }));
}

} // namespace
