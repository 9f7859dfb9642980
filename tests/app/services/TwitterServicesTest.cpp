/*
 * Runs the same cases on two feed services through one parameterised fixture. The first send of a
 * test builds the service and stores it in the fixture, and later sends reuse it. A send returns a
 * token at once; the tests wait until it is done, then read its result or fault. The loopback
 * server plays the main base, while the second base refuses connections, so a request sent there
 * could not get a reply.
 */
#include "app/TweetFeeds.h"
#include "services/twittergeneral/TwitterGeneral.h"
#include "services/twitterplayers/TwitterPlayers.h"
#include "support/LoopbackServer.h"
#include "support/Wait.h"
#include "valueObjects/TwitterPlayerItem.h"

#include "platform/rpc/NetworkAccess.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace platform;

namespace {

// Both services through one interface, so that each case runs on both.
struct TwitterService {
    const char *name;
    QString path;
    QString argument;
    std::function<rpc::AsyncTokenPtr(const ServiceContext &, EventDispatcher **, std::shared_ptr<void> *,
                                     const QString &)>
        send;
};

template <typename S> TwitterService serviceOf(const char *name, QString path, QString argument)
{
    return {name, std::move(path), std::move(argument),
            [](const ServiceContext &context, EventDispatcher **dispatcher, std::shared_ptr<void> *keep,
               const QString &value) {
                if (!*keep) {
                    // A shared_ptr to void made from a shared_ptr to S still destroys an S, so the
                    // fixture can own either service without knowing its type.
                    auto service = std::make_shared<S>(context);
                    *dispatcher = service.get();
                    *keep = service;
                }
                // The cast holds because the same function filled the pointer: a fixture has one
                // parameter, hence one S for its whole life.
                return static_cast<S *>(*dispatcher)->getData(value);
            }};
}

class TwitterServices : public ::testing::TestWithParam<TwitterService> {
protected:
    void SetUp() override { context = {&network, server.url(), LoopbackServer::refusedUrl()}; }
    rpc::AsyncTokenPtr send(const QString &value)
    {
        return GetParam().send(context, &dispatcher, &keep, value);
    }
    // Needs a result with a collection of TwitterPlayerItem records, which both services give. An
    // absent title becomes an empty string.
    static QStringList titles(const Value &result)
    {
        QStringList out;
        for (const Value &v : result.collection()->source())
            out << std::dynamic_pointer_cast<TwitterPlayerItem>(v.record())->title().value_or(QString());
        return out;
    }

    LoopbackServer server;
    rpc::NetworkAccess network;
    ServiceContext context;
    EventDispatcher *dispatcher = nullptr;
    // Declared last and so destroyed first: the service goes before the context, the network
    // access and the server.
    std::shared_ptr<void> keep;
};

TEST_P(TwitterServices, SendTheTextPercentEncodedOnTheMainBaseEvenWhenEmpty)
{
    server.respond(GetParam().path, plainFeed(QStringLiteral("t"), 1));
    // A space becomes %20 and a plus %2B, so the two stay apart; U+00E9 is two UTF-8 bytes,
    // %C3%A9. The empty text still sends its argument, as in q= with nothing after it.
    const struct {
        QString value;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("#HarbourFC"), "%23HarbourFC"},
        {QString(), ""},
        {QStringLiteral("a b&c=d+e/\u00E9"), "a%20b%26c%3Dd%2Be%2F%C3%A9"},
    };
    for (const auto &c : cases) {
        server.clearRequests();
        const rpc::AsyncTokenPtr token = send(c.value);
        ASSERT_TRUE(token);
        ASSERT_TRUE(waitFor([&] { return token->isDone(); }));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().first().rawTarget,
                  GetParam().path.toUtf8() + '?' + GetParam().argument.toUtf8() + '=' + c.encoded);
        // A null QString equals an empty one, so this holds for the empty case too.
        EXPECT_EQ(server.requests().first().queryValue(GetParam().argument), c.value);
    }
}

TEST_P(TwitterServices, MapEveryItemInOrderAndAnEmptyChannelToNoRecords)
{
    server.respond(GetParam().path,
                   tweetFeedXml({Tweet{QStringLiteral("first")}, Tweet{QStringLiteral("second")},
                                 Tweet{QStringLiteral("third"), QStringLiteral("http://x/3"),
                                       QStringLiteral("<img src='http://p/3.png'>"), QStringLiteral("1"),
                                       QStringLiteral("The Roost"), QStringLiteral("ravenroost")}}));
    rpc::AsyncTokenPtr token = send(QStringLiteral("x"));
    ASSERT_TRUE(waitFor([&] { return token->isDone(); }));
    ASSERT_FALSE(token->fault());
    EXPECT_EQ(titles(token->result()),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    const auto third =
        std::dynamic_pointer_cast<TwitterPlayerItem>(token->result().collection()->getItemAt(2).record());
    EXPECT_EQ(third->retweet(), u"1");
    EXPECT_EQ(third->origname(), u"The Roost");
    EXPECT_EQ(third->origtweeter(), u"ravenroost");
    EXPECT_EQ(third->description(), u"<img src='http://p/3.png'>");

    // A channel with its own title but no item is a valid reply: no fault, and a collection that
    // is present with length 0.
    server.respond(GetParam().path, "<rss><channel><title>none</title></channel></rss>");
    token = send(QStringLiteral("x"));
    ASSERT_TRUE(waitFor([&] { return token->isDone(); }));
    ASSERT_FALSE(token->fault());
    ASSERT_TRUE(token->result().collection());
    EXPECT_EQ(token->result().collection()->length(), 0);
}

TEST_P(TwitterServices, TwoCallsGiveTwoTokensEachWithItsOwnReplyAndFaultsComeThroughTheirToken)
{
    LoopbackServer::Reply held;
    held.body = plainFeed(QStringLiteral("first "), 1);
    held.mode = LoopbackServer::Mode::Hold;
    server.setReply(GetParam().path, held);
    const rpc::AsyncTokenPtr first = send(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(GetParam().path) == 1; }));
    // Replaces the reply for requests from now on while the first stays held, so the second call
    // overtakes the first.
    server.respond(GetParam().path, plainFeed(QStringLiteral("second "), 2));
    const rpc::AsyncTokenPtr second = send(QStringLiteral("b"));
    EXPECT_NE(first, second);
    ASSERT_TRUE(waitFor([&] { return second->isDone(); }));
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(titles(second->result()),
              (QStringList{QStringLiteral("second 0"), QStringLiteral("second 1")}));
    // A released request gets the body set last, not the one set when it was held; so the first
    // token reads "late 0" and not "first 0".
    server.respond(GetParam().path, plainFeed(QStringLiteral("late "), 1));
    server.release(GetParam().path);
    ASSERT_TRUE(waitFor([&] { return first->isDone(); }));
    EXPECT_EQ(titles(first->result()), QStringList{QStringLiteral("late 0")});

    for (const QByteArray &bad : {QByteArray("<rss><channel>"), QByteArray()}) {
        // Unclosed XML comes with status 200 and the empty body with 500, so a parse failure and a
        // server failure are both covered.
        server.respond(GetParam().path, bad, bad.isEmpty() ? 500 : 200);
        const rpc::AsyncTokenPtr failed = send(QStringLiteral("c"));
        ASSERT_TRUE(waitFor([&] { return failed->isDone(); }));
        EXPECT_TRUE(failed->fault().has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Both, TwitterServices,
    ::testing::Values(serviceOf<TwitterGeneral>("TwitterGeneral", SearchPath, QStringLiteral("q")),
                      serviceOf<TwitterPlayers>("TwitterPlayers", ListPath, QStringLiteral("list"))),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
