// Podcast audio against the demo content server, with QtMultimedia's GStreamer backend as the app
// uses it: the time from Play to the first position with audio flowing (the load already done, and
// with the load in the same run), and from a seek to audio playing at the new place.
#include "support/ContentServerProcess.h"

#include "platform/media/Sound.h"
#include "platform/multimedia/QtMultimediaBackend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace platform::media;

namespace {

testsupport::ContentServerProcess *server = nullptr;

bool runUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(1);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QUrl episode()
{
    QUrl url = server->secondBase();
    url.setPath(QStringLiteral("/audio/raven-nest-02.wav"));
    return url;
}

// Play with the sound already loaded, as when the supporter taps Play on an open player.
void BM_PlayToFirstPosition(benchmark::State &state)
{
    QtMultimediaBackend backend;
    for (auto _ : state) {
        Sound sound(&backend);
        sound.load(episode());
        if (!runUntil([&] { return sound.length() > 0; })) {
            state.SkipWithError("the sound did not load");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        const auto channel = sound.play(0);
        if (!runUntil([&] { return channel->position() > 0; })) {
            state.SkipWithError("no audio flowed");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_PlayToFirstPosition)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Load and Play at once, as a Play right after the player opens.
void BM_LoadAndPlayToFirstPosition(benchmark::State &state)
{
    QtMultimediaBackend backend;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Sound sound(&backend);
        sound.load(episode());
        const auto channel = sound.play(0);
        if (!runUntil([&] { return channel->position() > 0; })) {
            state.SkipWithError("no audio flowed");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_LoadAndPlayToFirstPosition)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A seek while playing, to 30 s or 120 s: until the position stands past the target and the
// audio plays on from there.
void BM_SeekToAudioAtTheNewPlace(benchmark::State &state)
{
    QtMultimediaBackend backend;
    Sound sound(&backend);
    sound.load(episode());
    auto channel = sound.play(0);
    if (!runUntil([&] { return channel->position() > 0; })) {
        state.SkipWithError("no audio flowed");
        return;
    }
    qint64 target = 30000;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        channel = sound.play(target);
        if (!runUntil([&] { return channel->position() > target && channel->position() < target + 3000; })) {
            state.SkipWithError("the seek did not land");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        target = target == 30000 ? 120000 : 30000;
    }
}
BENCHMARK(BM_SeekToAudioAtTheNewPlace)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ContentServerProcess process;
    if (!process.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(process.error()));
        return 1;
    }
    server = &process;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
