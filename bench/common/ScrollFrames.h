#pragma once
// What the scrolling benchmarks share: one timed frame per iteration, and the main of a benchmark
// program that needs widgets.

#include "common/AppBench.h"
#include "platform/ui/List.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Each iteration scrolls `list` one step down (back to the top after its bottom) and paints `shown`
// into `image`; the frame's time is the iteration's manual time and is appended to `frames`.
// `afterStep` runs outside the timing after each frame.
inline void timeScrollFrames(benchmark::State &state, platform::ui::List &list, QWidget &shown, QImage &image,
                             double step, std::vector<double> &frames,
                             const std::function<void()> &afterStep = {})
{
    const double bottom = list.maxVerticalScrollPosition();
    frames.reserve(frames.size() + std::size_t(bottom / step) + 2);
    double position = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        list.setVerticalScrollPosition(position);
        image.fill(Qt::transparent);
        shown.render(&image);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        benchmark::DoNotOptimize(image.constBits());
        if (afterStep)
            afterStep();
        position = position >= bottom ? 0 : std::min(bottom, position + step);
    }
}

// The main of a benchmark program with widgets, on the offscreen platform unless told otherwise.
inline int runWidgetBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace bench
