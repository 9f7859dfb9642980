#pragma once
// A Corvane app against a loopback content server, with stand-ins for the platform services;
// for tests of the app's screens and start-up. Each test makes its own app, context and fakes.

#include "AppContext.h"
#include "Corvane.h"
#include "support/FakeAudio.h"
#include "support/FakeExtensions.h"
#include "support/FakePush.h"
#include "support/FakeSystemBrowser.h"
#include "support/FakeWebView.h"
#include "support/LoopbackServer.h"

#include "platform/extensions/Analytics.h"
#include "platform/extensions/LaunchEvents.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ImageCache.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A club configuration reply for club 49; `extra` is spliced in as more field elements.
QByteArray clubConfigXml(const QByteArray &fields = {});
// The fields of the sample above without the given element names.
QByteArray clubConfigXmlWithout(const QStringList &names, const QByteArray &extra = {});

struct FeedEntry {
    QString title;
    QString link;
};
// An RSS 2.0 news feed of the given entries, in order.
QByteArray newsFeedXml(const QList<FeedEntry> &entries);

struct EpisodeEntry {
    QString title;
    QString audio; // the enclosure's url; empty: no enclosure element at all
    QString duration;
    QString description = QStringLiteral("<p>An episode.</p>");
    QString pubDate = QStringLiteral("Sun, 22 Sep 2024 20:00:00 +0100");
    bool enclosureWithoutUrl = false;
};
// An RSS 2.0 podcast feed of the given episodes, with itunes elements, in order.
QByteArray podcastFeedXml(const QList<EpisodeEntry> &episodes);

inline const QString ConfigPath = QStringLiteral("/fanlane/clubconfig.php");
inline const QString NewsPath = QStringLiteral("/feedmill/news.php");
inline const QString TablePath = QStringLiteral("/feedmill/feeds/49.xml");
inline const QString PodcastPath = QStringLiteral("/fanlane/podcastbyclub.php");

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the app (its constructor runs; nothing is sent yet).
    Corvane &makeApp();
    // Makes the app if needed and starts it; waits until its creation has completed.
    Corvane &startApp();

    [[nodiscard]] QList<QMessageBox *> alerts() const;

public:
    // Installed while the fixture lives: screens get fake web views.
    FakeWebViewFactory webViews;
    LoopbackServer server;
    platform::rpc::NetworkAccess network;
    platform::ui::ImageCache images{network};
    FakeSystemBrowser browser;
    platform::extensions::LocalAnalytics analytics;
    FakeAudioBackend audio;
    FakePushService push;
    platform::extensions::LaunchEvents launch;
    FakeAdverts adverts;
    FakeRatePrompt ratePrompt;
    AppContext context;
    std::unique_ptr<Corvane> app;
};

} // namespace testsupport
