#pragma once
// What the scrolling benchmarks share: one timed frame per iteration, painted the way a frame
// reaches the screen (the window's own backing store, at the window's device pixel ratio), and
// the main of a scrolling program, which runs its benchmarks once per device pixel ratio.
//
//     bench_list_scroll                 both ratios, one child process each (1, then 2)
//     bench_list_scroll --dpr 2         ratio 2 only: QT_SCALE_FACTOR=2 on a 480x800 screen
//
// Under callgrind (valgrind --tool=callgrind --collect-atstart=no), only the frames are
// counted, the first 300 of each pass (CORVANE_BENCH_CALLGRIND_FRAMES; the rest of the pass is
// skipped), and each pass is dumped as a part of its own named after it: bench/scroll-instructions
// runs the programs so and prints the instructions per frame.

#include "common/AppBench.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#define RUNNING_ON_VALGRIND 0
#endif

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The device pixel ratio of this run's windows.
inline int &scrollRatio()
{
    static int ratio = 1;
    return ratio;
}

// Each iteration scrolls `list` one step down (back to the top after its bottom) and repaints
// `window`, a top-level widget, through its backing store; the frame's time is the iteration's
// manual time and is appended to `frames`. `afterStep` runs outside the timing after each frame.
// `label` names the pass's part under callgrind.
inline void timeScrollFrames(benchmark::State &state, const std::string &label, platform::ui::List &list,
                             QWidget &window, double step, std::vector<double> &frames,
                             const std::function<void()> &afterStep = {})
{
    const double bottom = list.maxVerticalScrollPosition();
    frames.reserve(frames.size() + std::size_t(bottom / step) + 2);
    // A window paints once the platform has exposed it; the first frame paints it whole.
    if (!runUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000))
        state.SkipWithError("the window was never exposed");
    window.repaint();
    double position = 0;
    std::int64_t counted = 0;
    const bool underValgrind = RUNNING_ON_VALGRIND != 0;
    const std::int64_t countedFrames =
        underValgrind ? qEnvironmentVariableIntValue("CORVANE_BENCH_CALLGRIND_FRAMES") : 0;
    const std::int64_t limit = underValgrind ? (countedFrames > 0 ? countedFrames : 300) : -1;
    for (auto _ : state) {
        if (counted == limit) {
            state.SetIterationTime(0);
            continue;
        }
        const auto begin = std::chrono::steady_clock::now();
        CALLGRIND_TOGGLE_COLLECT;
        list.setVerticalScrollPosition(position);
        window.repaint();
        CALLGRIND_TOGGLE_COLLECT;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        ++counted;
        if (afterStep)
            afterStep();
        position = position >= bottom ? 0 : std::min(bottom, position + step);
    }
    const std::string part =
        label + " dpr=" + std::to_string(scrollRatio()) + " frames=" + std::to_string(counted);
    CALLGRIND_DUMP_STATS_AT(part.c_str());
    state.counters["dpr"] = scrollRatio();
}

// The slowest frame, the 99th-percentile frame and the frames over 8 ms (120 Hz).
inline void reportFrames(benchmark::State &state, std::vector<double> frames)
{
    if (frames.empty())
        return;
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames)
        sum += f;
    state.counters["mean_ms"] = sum / double(frames.size()) * 1000;
    state.counters["p99_ms"] = frames[std::size_t(double(frames.size() - 1) * 0.99)] * 1000;
    state.counters["slowest_ms"] = frames.back() * 1000;
    state.counters["over_8ms"] =
        double(std::count_if(frames.begin(), frames.end(), [](double s) { return s > 0.008; }));
}

namespace detail {

// Runs this program again once per ratio, with the same arguments and --dpr N.
inline int runEachRatio(int argc, char **argv)
{
    int status = 0;
    for (const char *ratio : {"1", "2"}) {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char *> args(argv, argv + argc);
            args.insert(args.begin() + 1, {const_cast<char *>("--dpr"), const_cast<char *>(ratio)});
            args.push_back(nullptr);
            ::execv("/proc/self/exe", args.data());
            ::_exit(127);
        }
        int childStatus = 0;
        if (child < 0 || ::waitpid(child, &childStatus, 0) != child || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0)
            status = 1;
    }
    return status;
}

} // namespace detail

// The main of a scrolling program. With --dpr N the windows have that device pixel ratio, as on
// a screen of that density: Qt's scale factor over an offscreen screen of 480x800 layout units
// (unless QT_QPA_PLATFORM names another platform, such as xcb under Xvfb). Without it, the
// program runs itself for ratio 1, then for ratio 2.
inline int runScrollBenchmarks(int argc, char **argv)
{
    int ratio = 0;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dpr") == 0 && i + 1 < argc) {
            ratio = std::max(1, std::atoi(argv[++i]));
        } else if (std::strncmp(argv[i], "--dpr=", 6) == 0) {
            ratio = std::max(1, std::atoi(argv[i] + 6));
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (ratio == 0)
        return detail::runEachRatio(argc, argv);
    const QString runtime = QDir::temp().filePath(QStringLiteral("corvane-bench-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The screen's size is in device pixels: 480x800 layout units at the ratio.
        QFile config(QDir(runtime).filePath(QStringLiteral("screen-%1.json").arg(ratio)));
        if (config.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            config.write(
                QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1, )"
                               R"("height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    .arg(480 * ratio)
                    .arg(800 * ratio)
                    .toUtf8());
            config.close();
        }
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    if (ratio != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    int count = int(rest.size());
    QApplication app(count, rest.data());
    if (qRound(app.devicePixelRatio()) != ratio) {
        std::fprintf(stderr, "the screen's device pixel ratio is %g, not %d\n", app.devicePixelRatio(),
                     ratio);
        return 1;
    }
    scrollRatio() = ratio;
    benchmark::AddCustomContext("device_pixel_ratio", std::to_string(ratio));
    return runBenchmarks(count, rest.data());
}

} // namespace bench
