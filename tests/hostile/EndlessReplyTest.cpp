// Every kind of request the app makes, against a peer that sends a chunked body without end as fast
// as it is read, while the GUI thread is busy: the request fails as any failed request does, no
// reply is handed more than the cap and one read buffer, and the connection is dropped long before
// a client that reads all it is sent would stop.
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "services/newsbyclub/NewsByClub.h"

#include "support/LoopbackServer.h"
#include "support/Wait.h"

#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/HttpClient.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ImageCache.h"

#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace platform;
using namespace platform::rpc;
using testsupport::LoopbackServer;

namespace {

constexpr qint64 Cap = qint64(1024) * 1024;
// Far past the cap, so that a client that reads all it is sent shows; small enough to be harmless.
constexpr qint64 FloodLimit = qint64(96) * 1024 * 1024;

// One kind of request: start() makes it against the address, failed() tells whether it has
// failed as its caller sees a failure. What start() returns keeps the request alive.
struct Requester {
    const char *name;
    QString path;
    std::function<std::shared_ptr<void>(NetworkAccess &, const QUrl &base, bool &failed)> start;
};

const Requester requesters[] = {
    {"a service call", QStringLiteral("/feedmill/news.php"),
     [](NetworkAccess &network, const QUrl &base, bool &failed) -> std::shared_ptr<void> {
         auto service = std::make_shared<NewsByClub>(ServiceContext{&network, base, base});
         AsyncTokenPtr token = service->getData(QStringLiteral("1"));
         auto subscription =
             std::make_shared<Subscription>(listen<FaultEvent>(*token, [&failed](const FaultEvent &event) {
                 failed = event.fault().faultCode == FaultCode::TooLarge;
             }));
         return std::make_shared<std::tuple<decltype(service), AsyncTokenPtr, decltype(subscription)>>(
             service, token, subscription);
     }},
    {"a picture", QStringLiteral("/portrait.png"),
     [](NetworkAccess &network, const QUrl &base, bool &failed) -> std::shared_ptr<void> {
         auto cache = std::make_shared<ui::ImageCache>(network);
         auto ticket = std::make_shared<ui::ImageCache::Ticket>(
             cache->load(base.resolved(QUrl(QStringLiteral("/portrait.png"))),
                         [&failed](const QImage &image) { failed = image.isNull(); }));
         return std::make_shared<std::pair<decltype(ticket), decltype(cache)>>(ticket, cache);
     }},
    {"the news-source table", QStringLiteral("/feedmill/feeds/%1.xml").arg(ClubConfig::ClubServerId),
     [](NetworkAccess &network, const QUrl &base, bool &failed) -> std::shared_ptr<void> {
         auto control = std::make_shared<NewsRendererIconControl>();
         control->configure(&network, base);
         control->loadFeed();
         // It ignores a failure: the table stays unloaded, so the failure shows as the aborted
         // reply's end.
         auto reply = network.manager().findChildren<QNetworkReply *>().value(0);
         if (reply)
             QObject::connect(reply, &QNetworkReply::finished, reply,
                              [&failed, reply, table = control.get()] {
                                  failed = reply->error() != QNetworkReply::NoError && !table->isLoaded();
                              });
         return control;
     }},
    {"a form post", QStringLiteral("/register.php"),
     [](NetworkAccess &network, const QUrl &base, bool &failed) -> std::shared_ptr<void> {
         auto client = std::make_shared<HttpClient>(network);
         HttpCallPtr call = client->post(base.resolved(QUrl(QStringLiteral("/register.php"))),
                                         {{QStringLiteral("id"), QStringLiteral("x")}});
         auto subscription = std::make_shared<Subscription>(
             listen<HttpFaultEvent>(*call, [&failed](const HttpFaultEvent &event) {
                 failed = event.fault().faultCode == FaultCode::TooLarge;
             }));
         return std::make_shared<std::tuple<decltype(client), HttpCallPtr, decltype(subscription)>>(
             client, call, subscription);
     }},
};

} // namespace

TEST(EndlessReply, EveryRequestFailsWithinTheCapAndOneReadBuffer)
{
    for (const Requester &r : requesters) {
        LoopbackServer server;
        LoopbackServer::Reply flood;
        flood.contentType = QByteArrayLiteral("text/xml");
        flood.mode = LoopbackServer::Mode::Flood;
        flood.chunked = true;
        flood.sendContentLength = false;
        flood.streamLimit = FloodLimit;
        server.setReply(r.path, flood);
        // Busy just as the flood begins, as when the GUI thread decodes or lays out: meanwhile
        // only the network's own thread can read.
        QObject::connect(
            &server, &LoopbackServer::requestReceived, &server,
            [](const LoopbackServer::Request &) { QTimer::singleShot(0, [] { QThread::msleep(300); }); });
        auto network = std::make_unique<NetworkAccess>();
        network->setMaxReplySize(Cap);

        bool failed = false;
        QUrl base = server.url(QStringLiteral("/"));
        base.setPath(QString()); // as the app's base addresses come, with no slash at the end
        std::shared_ptr<void> request = r.start(*network, base, failed);
        const QList<QNetworkReply *> replies = network->manager().findChildren<QNetworkReply *>();
        ASSERT_EQ(replies.size(), 1) << r.name;
        qint64 delivered = 0;
        QObject::connect(
            replies.first(), &QNetworkReply::downloadProgress, replies.first(),
            [&delivered](qint64 received, qint64) { delivered = std::max(delivered, received); });

        EXPECT_TRUE(testsupport::waitFor([&] { return failed; }, 10000)) << r.name;
        EXPECT_LE(delivered, Cap + NetworkAccess::ReadBufferSize) << r.name;
        EXPECT_TRUE(testsupport::waitFor([&] { return server.floodsSending() == 0; })) << r.name;
        EXPECT_LT(server.streamedBytes(), FloodLimit) << r.name;
        request.reset();
        network.reset();
    }
}
