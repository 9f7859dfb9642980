// Start-up in-process: from constructing Corvane to its club configuration applied (input
// enabled, the record stored), against a loopback server that also serves the news feed and
// the news-source table, on the offscreen platform. The process's first start also does first
// what the program does before its window: the artwork begun and the fonts added. Each run has a network
// access of its own, so it pays for its connection as a real start does.
#include "AppContext.h"
#include "Corvane.h"
#include "common/AppBench.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "support/AppFixture.h"
#include "support/FakeSystemBrowser.h"
#include "support/LoopbackServer.h"

#include "platform/extensions/Analytics.h"
#include "platform/rpc/NetworkAccess.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Lets queued replies and deferred deletions of the finished run go through.
void drain()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QByteArray sampleFile(const QString &relative, const QUrl &base)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/sample-content/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const QByteArray address = base.toString().toUtf8();
    return bytes.replace("{{MAIN_BASE}}", address).replace("{{SECOND_BASE}}", address);
}

class Startup {
public:
    Startup()
    {
        server.respond(testsupport::ConfigPath, testsupport::clubConfigXml());
        server.respond(testsupport::NewsPath,
                       sampleFile(QStringLiteral("feedmill/news-49.rss"), server.url()));
        server.respond(testsupport::TablePath,
                       sampleFile(QStringLiteral("feedmill/feeds/49.xml"), server.url()));
    }

    // One start; answers false when the configuration was not applied in time.
    // A fresh network access pays for its thread and connection as a real start does; the
    // shared one shows what is left when the connection is already open.
    bool run(bool freshNetwork, double *constructMs, double *startMs, double *totalMs)
    {
        std::unique_ptr<platform::rpc::NetworkAccess> fresh;
        if (freshNetwork)
            fresh = std::make_unique<platform::rpc::NetworkAccess>();
        platform::rpc::NetworkAccess *network = freshNetwork ? fresh.get() : &shared;
        // Goes before the network it was made with.
        auto context = std::make_unique<AppContext>();
        context->settings = AppSettings::defaults();
        context->settings.mainBase = server.url();
        context->settings.secondBase = server.url();
        context->network = network;
        context->browser = &browser;
        context->analytics = &analytics;

        QElapsedTimer clock;
        clock.start();
        auto app = std::make_unique<Corvane>(*context);
        *constructMs = double(clock.nsecsElapsed()) / 1e6;
        app->resize(480, 800);
        app->start();
        *startMs = double(clock.nsecsElapsed()) / 1e6;
        const bool applied =
            bench::runUntil([&] { return app->isInputEnabled() && context->clubConfig.theConfig; }, 10000);
        *totalMs = double(clock.nsecsElapsed()) / 1e6;

        app.reset();
        drain();
        context.reset();
        fresh.reset();
        drain();
        return applied;
    }

    testsupport::LoopbackServer server;
    platform::rpc::NetworkAccess shared;
    testsupport::FakeSystemBrowser browser;
    platform::extensions::LocalAnalytics analytics;
};

Startup &startup()
{
    static Startup s;
    return s;
}

// What the program does before its window, once per process: the first frame's artwork begun
// and the fonts added. Answers the time the fonts took, 0 when it was done before.
double beforeWindowOnce()
{
    static bool done = false;
    if (std::exchange(done, true))
        return 0;
    QElapsedTimer clock;
    clock.start();
    Corvane::prepareFirstFrame(QSize(480, 800));
    Corvane::addFonts();
    return double(clock.nsecsElapsed()) / 1e6;
}

void measure(benchmark::State &state, bool freshNetwork, bool withFonts = false)
{
    const double fonts = beforeWindowOnce();
    double construct = 0;
    double start = 0;
    double sumConstruct = 0;
    double sumStart = 0;
    for (auto _ : state) {
        double total = 0;
        if (!startup().run(freshNetwork, &construct, &start, &total)) {
            state.SkipWithError("the configuration was not applied");
            break;
        }
        sumConstruct += construct;
        sumStart += start;
        state.SetIterationTime((total + (withFonts ? fonts : 0)) / 1e3);
    }
    const auto n = double(state.iterations());
    if (n > 0) {
        state.counters["construct_ms"] = sumConstruct / n;
        state.counters["to_start_returned_ms"] = sumStart / n;
        if (withFonts)
            state.counters["fonts_ms"] = fonts;
    }
}

// The process's first start: the fonts (added before the window, counted in its time, as the
// artwork's start), then styles, pictures and the network stack are loaded on it.
void BM_FirstStartup(benchmark::State &state)
{
    static bool ran = false;
    if (std::exchange(ran, true)) {
        state.SkipWithError("only the process's first start is a first start");
        return;
    }
    measure(state, true, true);
}

// Every later start in the same process; argument 1: with a network access of its own.
void BM_StartupToConfigurationApplied(benchmark::State &state)
{
    measure(state, state.range(0) == 1);
}

BENCHMARK(BM_FirstStartup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToConfigurationApplied)
    ->ArgName("freshNetwork")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runAppBenchmarks(argc, argv, [] {
        QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
        QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    });
}
