// Services over real HTTP to the loopback server: the request, the result holder's order,
// one record or a collection, and every way a call can fail.
#include "support/LoopbackServer.h"
#include "support/Printers.h"
#include "support/TestRecords.h"
#include "support/Wait.h"

#include "platform/rpc/CallResponder.h"
#include "platform/rpc/HTTPServiceWrapper.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace platform;
using namespace platform::rpc;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Both paths are registered without a query. The server still answers
// "/fanlane/clubconfig.php?clubid=49" with the reply stored under ConfigPath, so tests can look up
// replies and request counts by path alone.
const QString ConfigPath = QStringLiteral("/fanlane/clubconfig.php");
const QString FeedPath = QStringLiteral("/feedmill/news.php");

// Built as a generated service base is.
class Super_TestService : public HTTPServiceWrapper {
public:
    // The tests pass one of resultType and elementType and leave the other null. resultType makes
    // the reply a single record, elementType makes it a collection of the elements that path
    // selects.
    Super_TestService(NetworkAccess &network, const QUrl &url, const QString &argumentName,
                      const QString &path, const valueobjects::RecordClass *resultType,
                      const valueobjects::RecordClass *elementType)
        : HTTPServiceWrapper(network)
    {
        // The control has to be in place before setOperationList is called through
        // serviceControl() below. initialize() comes last, when the operation is complete and
        // registered.
        setServiceControl(std::make_unique<HTTPMultiService>(network));
        auto operation = std::make_shared<Operation>(QStringLiteral("getData"));
        operation->setUrl(url);
        operation->setMethod(QStringLiteral("GET"));
        // Names are matched with the values given to send(). With the single name "clubid" and the
        // value 49, the query becomes clubid=49; a call with no value or with two values ends in
        // an Arguments fault.
        operation->setArgumentNames({argumentName});
        operation->setSerializer(serializer0);
        operation->setProperties({{Operation::XPathProperty, path}});
        operation->setResultType(resultType);
        operation->setResultElementType(elementType);
        serviceControl()->setOperationList({operation});
        initialize();
    }

    AsyncTokenPtr getData(const Value &argument)
    {
        // The lookup is by text, so the name must stay the same as the one given to the Operation
        // in the constructor.
        return serviceControl()->getOperation(QStringLiteral("getData"))->send({argument});
    }

private:
    // One filter serves every instance of the class. It is held as const, so calls of different
    // services cannot change it for one another.
    static inline const std::shared_ptr<const XmlReplyFilter> serializer0 =
        std::make_shared<XmlReplyFilter>();
};

// Counts a service's events and remembers the last of each.
struct EventLog {
    // The handlers capture this, so a log must stay where it was built and must not be copied or
    // moved while it listens.
    explicit EventLog(EventDispatcher &source)
    {
        subs += platform::listen<ResultEvent>(source, [this](const ResultEvent &e) {
            ++results;
            result = e.result();
            order << QStringLiteral("service result");
        });
        subs += platform::listen<FaultEvent>(source, [this](const FaultEvent &e) {
            ++faults;
            fault = e.fault();
            order << QStringLiteral("service fault");
        });
    }
    // These are counters and not flags, so that a test can wait for the first event and later
    // still notice a second one.
    int results = 0;
    int faults = 0;
    Value result;
    Fault fault;
    QStringList order;
    // Declared last and therefore destroyed first, before the fields that the handlers write to.
    platform::Subscriptions subs;
};

// Each property gets an element named after it whose text is the name plus "-value". A property
// filled from the wrong element is therefore visible in the comparison.
QByteArray configXml()
{
    QByteArray xml = "<?xml version=\"1.0\"?><clubconfig>";
    for (const QString &name : configPropertyNames())
        xml += "<" + name.toUtf8() + ">" + name.toUtf8() + "-value</" + name.toUtf8() + ">";
    return xml + "</clubconfig>";
}

// The channel has a title of its own beside the items, which a mapping of "/::channel/::item" must
// not pick up. With items = 0 the channel is still there but holds no item.
QByteArray feedXml(int items)
{
    QByteArray xml = "<rss version=\"2.0\"><channel><title>t</title>";
    for (int i = 0; i < items; ++i)
        xml += "<item><title>item " + QByteArray::number(i) + "</title><category>c</category></item>";
    return xml + "</channel></rss>";
}

class Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test waits for a server
        // that never came up.
        ASSERT_TRUE(server.isListening());
        network.setTransferTimeout(3s);
        server.respond(ConfigPath, configXml());
        server.respond(FeedPath, feedXml(1));
    }

    // The static form takes the network as a parameter, so the fault cases can use one with their
    // own limits. The two shorter forms use the fixture's network.
    static std::unique_ptr<Super_TestService> configService(NetworkAccess &network, const QUrl &url)
    {
        return std::make_unique<Super_TestService>(network, url, QStringLiteral("clubid"),
                                                   QStringLiteral("/"), &configClass(), nullptr);
    }
    std::unique_ptr<Super_TestService> configService(const QUrl &url) { return configService(network, url); }
    std::unique_ptr<Super_TestService> configService() { return configService(server.url(ConfigPath)); }

    // Members are destroyed in reverse order, so network goes before the server it talks to.
    // Services created in a test body are locals and are gone before either.
    LoopbackServer server;
    NetworkAccess network;
};

TEST_F(Services, GetSendsTheArgumentAsAUrlQuery)
{
    auto service = configService();
    EventLog log(*service);
    const AsyncTokenPtr token = service->getData(49);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->operationName(), QStringLiteral("getData"));
    EXPECT_FALSE(token->isDone()); // the token comes back before any reply
    ASSERT_TRUE(waitFor([&] { return log.results == 1; }));

    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, QByteArrayLiteral("GET"));
    EXPECT_EQ(request.rawTarget, QByteArrayLiteral("/fanlane/clubconfig.php?clubid=49"));
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(request.query, (LoopbackServer::Fields{{QStringLiteral("clubid"), QStringLiteral("49")}}));
    EXPECT_EQ(request.header("User-Agent"), NetworkAccess::defaultUserAgent().toUtf8());
    EXPECT_TRUE(request.header("User-Agent").startsWith("Corvane/"));
    EXPECT_TRUE(token->isDone());
}

TEST_F(Services, TextArgumentsAreUrlEncoded)
{
    auto service = configService();
    EventLog log(*service);
    // The text is made of characters that would change the URL if sent raw: "#" starts the
    // fragment, "&" starts another field, "+" can be read as a space, and "é" is not ASCII.
    service->getData(QStringLiteral("#corvane fc&more=1+2/é"));
    // Either outcome ends the wait, because this test is about the request that was sent and not
    // about the reply.
    ASSERT_TRUE(waitFor([&] { return log.results + log.faults == 1; }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().queryValue(QStringLiteral("clubid")),
              QStringLiteral("#corvane fc&more=1+2/é"));
    // One field shows that "&more=" stayed part of the value and did not become a second
    // parameter.
    EXPECT_EQ(server.requests().first().query.size(), 1);
}

TEST_F(Services, HolderStoresTheResultBeforeTheServiceEvent)
{
    platform::Subscriptions subs;
    auto service = configService();
    CallResponder holder;
    QStringList order;
    subs += platform::listen<ResultEvent>(
        holder, [&](const ResultEvent &) { order << QStringLiteral("holder result"); });
    bool holderHadIt = false;
    subs += platform::listen<ResultEvent>(*service, [&](const ResultEvent &e) {
        // The comparison is made inside the service's handler, since only there can it show that
        // the holder was filled before the service announced the result. After the wait both would
        // be set in either order.
        holderHadIt = holder.lastResult() == e.result();
        order << QStringLiteral("service result");
    });
    // The holder gets its token only after the call has been sent. No event is missed, because a
    // token is never done at the moment it is returned.
    holder.token(service->getData(49));
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_TRUE(holderHadIt);
    EXPECT_EQ(order, (QStringList{QStringLiteral("holder result"), QStringLiteral("service result")}));

    const auto config = asTestRecord(holder.lastResult());
    ASSERT_TRUE(config); // one record, not a collection
    for (const QString &name : configPropertyNames())
        EXPECT_EQ(config->text(name), name + QStringLiteral("-value"));
}

TEST_F(Services, HolderFollowsOnlyTheTokenItHolds)
{
    LoopbackServer::Reply slow;
    slow.body = configXml();
    // Hold keeps the reply at the server until release() is called, so the call made first is
    // answered last.
    slow.mode = LoopbackServer::Mode::Hold;
    server.setReply(QStringLiteral("/slow"), slow);
    auto first = configService(server.url(QStringLiteral("/slow")));
    auto second = configService();
    EventLog firstLog(*first);
    EventLog secondLog(*second);

    CallResponder holder;
    holder.token(first->getData(1));
    const AsyncTokenPtr kept = second->getData(2);
    // Replaces the token of the first call while that call is still open. From here on, only the
    // second call may change the holder.
    holder.token(kept);
    // Both conditions are needed: the second result has to be in the holder, and the first request
    // has to have reached the server, or the release below would find nothing to send.
    ASSERT_TRUE(
        waitFor([&] { return secondLog.results == 1 && server.heldCount(QStringLiteral("/slow")) == 1; }));
    const Value expected = holder.lastResult();
    EXPECT_TRUE(expected == kept->result());

    server.release(QStringLiteral("/slow"));
    ASSERT_TRUE(waitFor([&] { return firstLog.results == 1; }));
    EXPECT_TRUE(holder.lastResult() == expected); // the earlier call's reply did not replace it
    // Both replies have the same body, yet the results differ because each call maps its own
    // record. This is what gives the check above its meaning: a replaced result would not compare
    // equal.
    EXPECT_FALSE(firstLog.result == expected);
}

TEST_F(Services, ElementTypeGivesACollectionEvenOfOne)
{
    // 0 must give an empty collection and not an absent value, and 1 must not collapse into a bare
    // record.
    for (int count : {0, 1, 3}) {
        server.respond(FeedPath, feedXml(count));
        Super_TestService service(network, server.url(FeedPath), QStringLiteral("club"),
                                  QStringLiteral("/::channel/::item"), nullptr, &feedItemClass());
        CallResponder holder;
        EventLog log(service);
        holder.token(service.getData(QStringLiteral("49")));
        ASSERT_TRUE(waitFor([&] { return log.results == 1; })) << count;
        const CollectionPtr items = holder.lastResult().collection();
        ASSERT_TRUE(items) << count;
        ASSERT_EQ(items->length(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(asTestRecord(items->getItemAt(i))->text(QStringLiteral("title")),
                      QStringLiteral("item %1").arg(i));
        // The server keeps the requests of earlier rounds, so the one belonging to this round is
        // the last.
        EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("club")), QStringLiteral("49"));
    }
}

TEST_F(Services, FaultsLeaveTheHolderAsItWas)
{
    platform::Subscriptions subs;
    struct Case {
        const char *name;
        // Prepares the server and, where needed, the limits of the network, then returns the
        // address to call. Both objects belong to the one case being run.
        std::function<QUrl(LoopbackServer &, NetworkAccess &)> setUp;
        QString code;
        // In the cases below this is 0 for connection faults and timeouts, 200 where a reply was
        // refused for its content or size, and otherwise the error status the server sent.
        int httpStatus;
    };
    const auto reply = [](int status, QByteArray body,
                          LoopbackServer::Mode mode = LoopbackServer::Mode::Respond) {
        LoopbackServer::Reply r;
        r.status = status;
        r.body = std::move(body);
        r.mode = mode;
        return r;
    };
    const QList<Case> cases = {
        {"not XML",
         [&](LoopbackServer &s, NetworkAccess &) {
             // The paragraph is left open, so the end tag of body does not match and the text is
             // not well-formed XML. Status 200 leaves the content as the only reason for the
             // fault.
             s.respond(QStringLiteral("/x"), "<html><body><p>Service unavailable</body></html>", 200,
                       "text/html");
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::NotXml, 200},
        {"HTTP 500 with an XML body",
         [&](LoopbackServer &s, NetworkAccess &) {
             // The body is a perfectly mappable configuration, so the status alone has to turn the
             // reply into a fault.
             s.setReply(QStringLiteral("/x"), reply(500, configXml()));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::HttpStatus, 500},
        {"HTTP 404", [&](LoopbackServer &s, NetworkAccess &) { return s.url(QStringLiteral("/missing")); },
         FaultCode::HttpStatus, 404},
        {"connection refused",
         [&](LoopbackServer &, NetworkAccess &) { return LoopbackServer::refusedUrl(ConfigPath); },
         FaultCode::Connection, 0},
        {"connection closed without a reply",
         [&](LoopbackServer &s, NetworkAccess &) {
             s.setReply(QStringLiteral("/x"), reply(200, {}, LoopbackServer::Mode::Close));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::Connection, 0},
        {"a reply that never comes",
         [&](LoopbackServer &s, NetworkAccess &n) {
             // Replaces the 3 s set in the loop below, which works because the loop sets its value
             // before it calls setUp.
             n.setTransferTimeout(300ms);
             s.setReply(QStringLiteral("/x"), reply(200, {}, LoopbackServer::Mode::Never));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::Timeout, 0},
        {"a reply that trickles past the deadline",
         [&](LoopbackServer &s, NetworkAccess &n) {
             // The transfer timeout stays at 3 s here, so the 300 ms deadline for the whole
             // request is the limit that falls due first.
             n.setRequestDeadline(300ms);
             s.setReply(QStringLiteral("/x"), reply(200, configXml(), LoopbackServer::Mode::Hold));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::Timeout, 0},
        {"over the size limit, announced",
         [&](LoopbackServer &s, NetworkAccess &n) {
             // The body is 4096 characters plus 22 of markup, 4118 bytes against a limit of 1024,
             // and the reply states its length up front.
             n.setMaxReplySize(1024);
             s.setReply(QStringLiteral("/x"),
                        reply(200, "<c><title>" + QByteArray(4096, 'x') + "</title></c>"));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::TooLarge, 200},
        {"over the size limit, unannounced",
         [&](LoopbackServer &s, NetworkAccess &n) {
             n.setMaxReplySize(1024);
             LoopbackServer::Reply r = reply(200, "<c><title>" + QByteArray(4096, 'x') + "</title></c>");
             // Without a stated length the size is unknown in advance, so the limit has to act on
             // the bytes as they arrive.
             r.sendContentLength = false;
             s.setReply(QStringLiteral("/x"), r);
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::TooLarge, 200},
        {"over the size limit, without end and unannounced",
         [&](LoopbackServer &s, NetworkAccess &n) {
             // 256 KiB, or 262144 bytes. The body never ends, so a check made only on the finished
             // reply would never run.
             n.setMaxReplySize(qint64(256) * 1024);
             s.setReply(QStringLiteral("/x"), reply(200, "<rss><channel>", LoopbackServer::Mode::Endless));
             return s.url(QStringLiteral("/x"));
         },
         FaultCode::TooLarge, 200},
    };
    for (const Case &c : cases) {
        // A new server and network for each case, so that a tightened limit or the reply stored
        // under "/x" does not carry over to the next one.
        LoopbackServer s;
        NetworkAccess n;
        n.setTransferTimeout(3s);
        const QUrl url = c.setUp(s, n);
        auto service = configService(n, url);
        EventLog log(*service);
        CallResponder holder;
        // Starting from a known text shows that a fault neither overwrites the last result nor
        // clears it.
        holder.setLastResult(Value(QStringLiteral("before")));
        bool holderFault = false;
        subs += platform::listen<FaultEvent>(holder, [&](const FaultEvent &) { holderFault = true; });
        const AsyncTokenPtr token = service->getData(49);
        holder.token(token);
        ASSERT_TRUE(waitFor([&] { return log.faults == 1; })) << c.name;
        // The wait returns at the first fault. These further 50 ms give a second fault or a late
        // result time to appear, without which the two counts below would prove little.
        spin(50);
        EXPECT_EQ(log.faults, 1) << c.name;
        EXPECT_EQ(log.results, 0) << c.name;
        EXPECT_TRUE(holderFault) << c.name;
        EXPECT_EQ(log.fault.faultCode, c.code) << c.name << ": " << log.fault.faultString.toStdString();
        EXPECT_EQ(log.fault.httpStatus, c.httpStatus) << c.name;
        EXPECT_FALSE(log.fault.faultString.isEmpty()) << c.name;
        EXPECT_EQ(holder.lastResult().text(), QStringLiteral("before")) << c.name;
        ASSERT_TRUE(token->fault()) << c.name;
        EXPECT_EQ(token->fault()->faultCode, c.code) << c.name;
        // A failed call must also leave the list of pending calls, or it would be counted as open
        // for as long as the service lives.
        EXPECT_EQ(service->serviceControl()->pendingCount(), 0) << c.name;
    }
}

TEST_F(Services, MisusedOperationsFaultAfterTheTokenIsReturned)
{
    auto service = configService();
    EventLog log(*service);
    Operation *operation = service->serviceControl()->getOperation(QStringLiteral("getData"));
    ASSERT_TRUE(operation);
    // Each call is wrong in a way that can be seen without the network. The calls are stored as
    // functions so that each is sent only when its turn comes.
    const QList<std::pair<const char *, std::function<AsyncTokenPtr()>>> calls = {
        {"too many arguments",
         [&] {
             return operation->send({Value(1), Value(2)});
         }},
        {"no argument", [&] { return operation->send({}); }},
        {"a record as argument",
         [&] { return operation->send({Value(RecordPtr(std::make_shared<TestRecord>(configClass())))}); }},
        {"unknown operation",
         [&] { return service->serviceControl()->send(QStringLiteral("getOther"), {Value(1)}); }},
    };
    // One log gathers the faults of all the calls, so its count grows: the first call waits for 1,
    // the second for 2.
    int expected = 0;
    for (const auto &[name, call] : calls) {
        const AsyncTokenPtr token = call();
        // Even a mistake known at once is reported later, which gives the caller time to attach a
        // holder to the token.
        EXPECT_FALSE(token->isDone()) << name;
        ASSERT_TRUE(waitFor([&] { return log.faults == expected + 1; })) << name;
        ++expected;
        EXPECT_EQ(log.fault.faultCode, FaultCode::Arguments) << name;
    }
    // None of the calls reached the server, so the arguments were refused before a request was
    // made.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Services, EventsComeFromTheServiceObject)
{
    platform::Subscriptions subs;
    auto service = configService();
    EventDispatcher *target = nullptr;
    subs += platform::listen<ResultEvent>(*service, [&](const ResultEvent &e) { target = e.target(); });
    service->getData(49);
    ASSERT_TRUE(waitFor([&] { return target != nullptr; }));
    // The listener sees the service itself as the target, not the control or the operation that
    // carried out the call.
    EXPECT_EQ(target, service.get());
}

TEST_F(Services, DestroyingAServiceWithACallInFlightIsQuiet)
{
    platform::Subscriptions subs;
    LoopbackServer::Reply held;
    held.body = configXml();
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(ConfigPath, held);
    auto service = configService();
    CallResponder holder;
    int events = 0;
    subs += platform::listen<ResultEvent>(holder, [&](const ResultEvent &) { ++events; });
    subs += platform::listen<FaultEvent>(holder, [&](const FaultEvent &) { ++events; });
    holder.token(service->getData(49));
    // Waits until the server holds the request, so that the service is destroyed with a call truly
    // under way.
    ASSERT_TRUE(waitFor([&] { return server.heldCount(ConfigPath) == 1; }));
    service.reset();
    // The reply is let go only after the service is gone, and the time that follows would let a
    // stray event show itself. The holder still has the token, so it would be the one to hear it.
    server.release(ConfigPath);
    spin(100);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(holder.lastResult().isAbsent());
}

TEST_F(Services, EachCallIsIndependent)
{
    auto service = configService();
    EventLog log(*service);
    const AsyncTokenPtr a = service->getData(1);
    // Sent before the first reply is awaited, so both calls are open together and neither may
    // cancel or replace the other.
    const AsyncTokenPtr b = service->getData(2);
    ASSERT_TRUE(waitFor([&] { return log.results == 2; }));
    EXPECT_EQ(server.requestCount(ConfigPath), 2);
    EXPECT_TRUE(a->result().record());
    EXPECT_TRUE(b->result().record());
    // The replies are identical, so different pointers show that each was mapped into a record of
    // its own.
    EXPECT_NE(a->result().record(), b->result().record());
}

} // namespace

namespace {

// Collects what the rpc layer logs while it lives.
class RpcLogCapture {
public:
    // The lines are static because a message handler is a plain function with no object to reach.
    // They outlast each capture, so they are emptied before the handler is installed.
    RpcLogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&RpcLogCapture::handle); }
    ~RpcLogCapture() { qInstallMessageHandler(m_previous); }
    RpcLogCapture(const RpcLogCapture &) = delete;
    RpcLogCapture &operator=(const RpcLogCapture &) = delete;
    [[nodiscard]] static const QStringList &lines() { return s_lines; }

private:
    // Only warnings of the rpc category are kept. Other messages are not passed on to the previous
    // handler while the capture lives.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "corvane.rpc") == 0)
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

TEST_F(Services, AFaultIsLoggedWithItsOperationCodeAndAddressButNoQuery)
{
    server.respond(ConfigPath, "<error/>", 500);
    RpcLogCapture capture;
    // The address has a query of its own before the argument clubid is added, so the log line has
    // two things to leave out.
    auto service = configService(server.url(ConfigPath + QStringLiteral("?key=hidden")));
    EventLog log(*service);
    service->getData(49);
    ASSERT_TRUE(waitFor([&] { return log.faults == 1; }));
    // Exactly one line: the same fault must not be logged again on its way from the operation to
    // the service.
    ASSERT_EQ(capture.lines().size(), 1);
    const QString line = capture.lines().first();
    EXPECT_TRUE(line.contains(FaultCode::HttpStatus)) << line.toStdString();
    EXPECT_TRUE(line.contains(ConfigPath)) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("getData"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("hidden"))) << line.toStdString();
    EXPECT_FALSE(line.contains(u'?')) << "the arguments travel in the query";
}

} // namespace
