#pragma once
// What the benchmarks that run the app's screens share: waiting on the event loop, and a main
// on the offscreen platform with a runtime folder and settings of their own.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// Runs the event loop, waking only for events, until the condition holds or the time is up.
inline bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // makes sure a wait for more events ends by the deadline
    wake.start(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs the registered benchmarks with the arguments left after Qt's.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark program that runs the app's screens: offscreen, with a private runtime
// folder and test-mode settings, so that nothing of the user's is read or written. `prepare`
// runs once the application exists.
inline int runAppBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = QDir::temp().filePath(QStringLiteral("corvane-bench-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (prepare)
        prepare();
    return runBenchmarks(argc, argv);
}

} // namespace bench
