// Process start-up: from spawning a program to its club configuration applied, for the app and
// for the floor (bench_startup_anchor, a bare Qt Widgets window with a tab widget that makes the
// same GET). One loopback server serves the sample configuration, news feed and source table; the
// programs are spawned in turn, round after round (the order rotates), each with a fresh home,
// settings and runtime folder, so that no state leaks between runs and the machine's load falls
// on all of them alike. Times are taken to the configuration request reaching the server and to
// the program's "configuration applied" line (the app prints it with CORVANE_STARTUP_PROBE=1).
//
//     bench_startup_process [--rounds N] [--warmup N] [--app LABEL=PATH]... [--display]
//                           [--callgrind] [--callgrind-out DIR] [benchmark flags]
//
// --app adds a build of the app to compare (the default is this build's corvane); --display keeps
// the environment's display (run it under xvfb-run) instead of the offscreen platform;
// --callgrind also counts each program's instructions up to its first request and until it idles
// waiting for the configuration reply (held back for the count), under valgrind's callgrind; --callgrind-out
// keeps the counts there as callgrind.out.LABEL, for callgrind_annotate.
#include "support/LoopbackServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

const QString ConfigPath = QStringLiteral("/fanlane/clubconfig.php");

struct Program {
    QString label;
    QString path;
    bool anchor = false;
};

struct Options {
    int rounds = 15;
    int warmup = 2;
    bool display = false;
    bool callgrind = false;
    int callgrindRounds = 3; // of the main thread's count to the configuration applied
    QString callgrindOut;    // where the counts are kept, for callgrind_annotate
    std::vector<Program> programs;
};

Options g_options;

struct Sample {
    double requestMs = 0;
    double appliedMs = 0;
};

QByteArray sampleFile(const QString &relative, const QUrl &base)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/sample-content/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const QByteArray address = base.toString().toUtf8();
    return bytes.replace("{{MAIN_BASE}}", address).replace("{{SECOND_BASE}}", address);
}

// CPU ticks the process has used so far (all its threads), or -1 once it is gone.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name may hold blanks: the fields are counted after its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong(); // utime, stime
}

class Runner {
public:
    Runner()
    {
        m_server.respond(ConfigPath, sampleFile(QStringLiteral("fanlane/clubconfig-49.xml"), m_server.url()));
        m_server.respond(QStringLiteral("/feedmill/news.php"),
                         sampleFile(QStringLiteral("feedmill/news-49.rss"), m_server.url()));
        m_server.respond(QStringLiteral("/feedmill/feeds/49.xml"),
                         sampleFile(QStringLiteral("feedmill/feeds/49.xml"), m_server.url()));
    }

    // One start of the program, stopped (by its process id) once it has applied the configuration.
    std::optional<Sample> run(const Program &program, QString *error)
    {
        QProcess process;
        prepare(process, program, {});
        Sample sample;
        bool requested = false;
        bool applied = false;
        QByteArray out;
        QEventLoop loop;
        QElapsedTimer clock;
        const auto onRequest = QObject::connect(&m_server, &testsupport::LoopbackServer::requestReceived,
                                                &loop, [&](const testsupport::LoopbackServer::Request &r) {
                                                    if (requested || r.path != ConfigPath)
                                                        return;
                                                    requested = true;
                                                    sample.requestMs = double(clock.nsecsElapsed()) / 1e6;
                                                });
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            out += process.readAllStandardOutput();
            if (!applied && out.contains("configuration applied\n")) {
                applied = true;
                sample.appliedMs = double(clock.nsecsElapsed()) / 1e6;
                loop.quit();
            }
        });
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        clock.start();
        process.start();
        loop.exec();
        QObject::disconnect(onRequest);
        stop(process);
        m_server.clearRequests();
        if (!applied || !requested) {
            *error = QStringLiteral("%1 did not %2: %3")
                         .arg(program.label,
                              requested ? QStringLiteral("apply the configuration")
                                        : QStringLiteral("ask for the configuration"),
                              QString::fromLocal8Bit(process.readAllStandardError().right(2000)));
            return std::nullopt;
        }
        return sample;
    }

    struct Instructions {
        qint64 toRequest = 0; // up to the first request the program makes
        qint64 toIdle = 0;    // until it idles waiting for the configuration reply
    };

    // Instructions (callgrind's Ir) the program runs up to its first request and until it idles
    // waiting for the configuration reply, which is held back meanwhile.
    std::optional<Instructions> countInstructions(const Program &program, QString *error)
    {
        QTemporaryDir out;
        const QString file = g_options.callgrindOut.isEmpty()
                                 ? out.filePath(QStringLiteral("callgrind.out"))
                                 : QDir(g_options.callgrindOut)
                                       .absoluteFilePath(QStringLiteral("callgrind.out.") + program.label);
        for (const QString &old : QDir(QFileInfo(file).path()).entryList({QFileInfo(file).fileName() + u'*'}))
            QFile::remove(QDir(QFileInfo(file).path()).filePath(old));
        QProcess process;
        // Every request goes through createRequest: the counts before the first one are dumped apart.
        prepare(process, program,
                {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + file,
                 QStringLiteral("--dump-before=QNetworkAccessManager::createRequest*")});
        m_server.setReply(ConfigPath, {.body = {}, .mode = testsupport::LoopbackServer::Mode::Hold});
        process.start();
        bool requested = false;
        QEventLoop loop;
        const auto onRequest = QObject::connect(&m_server, &testsupport::LoopbackServer::requestReceived,
                                                &loop, [&](const testsupport::LoopbackServer::Request &r) {
                                                    if (r.path == ConfigPath) {
                                                        requested = true;
                                                        loop.quit();
                                                    }
                                                });
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(onRequest);
        if (requested) {
            // Idle: no CPU tick used over half a second.
            qint64 last = -2;
            int still = 0;
            QElapsedTimer waited;
            waited.start();
            while (still < 5 && waited.elapsed() < 20000 && process.state() == QProcess::Running) {
                QEventLoop pause;
                QTimer::singleShot(100, &pause, &QEventLoop::quit);
                pause.exec();
                const qint64 now = cpuTicks(process.processId());
                still = now == last ? still + 1 : 0;
                last = now;
            }
            // callgrind writes its counts when the program ends on a signal.
            process.terminate();
            process.waitForFinished(60000);
        }
        stop(process);
        m_server.respond(ConfigPath, sampleFile(QStringLiteral("fanlane/clubconfig-49.xml"), m_server.url()));
        m_server.release(ConfigPath);
        m_server.clearRequests();
        if (!requested) {
            *error =
                QStringLiteral("%1 under callgrind: no request (%2)")
                    .arg(program.label, QString::fromLocal8Bit(process.readAllStandardError().right(2000)));
            return std::nullopt;
        }
        // Each part counts from the dump before it: the first (file.1) is the way to the first
        // request, the whole run is the sum of all (file.1, file.2, ... and file, the last).
        static const QRegularExpression summary(QStringLiteral("^(?:summary|totals): (\\d+)"),
                                                QRegularExpression::MultilineOption);
        const auto partCount = [&](const QString &path) -> std::optional<qint64> {
            QFile part(path);
            if (!part.open(QIODevice::ReadOnly))
                return std::nullopt;
            const QRegularExpressionMatch match = summary.match(QString::fromUtf8(part.readAll()));
            if (!match.hasMatch())
                return std::nullopt;
            return match.captured(1).toLongLong();
        };
        Instructions counts;
        const std::optional<qint64> first = partCount(file + QStringLiteral(".1"));
        const std::optional<qint64> last = partCount(file);
        if (!first || !last) {
            *error = program.label + QStringLiteral(": callgrind wrote no counts");
            return std::nullopt;
        }
        counts.toRequest = *first;
        counts.toIdle = *last;
        for (int i = 1; const std::optional<qint64> part = partCount(file + u'.' + QString::number(i)); ++i)
            counts.toIdle += *part;
        return counts;
    }

    // Instructions the main thread runs from the program's start to its "configuration applied",
    // the reply served at once as in a timed run: the figure the start-up is judged on. The
    // probe quits the program there; the counts are dumped as it asks to quit.
    std::optional<qint64> countMainThreadToApplied(const Program &program, QString *error)
    {
        QTemporaryDir out;
        const QString file =
            g_options.callgrindOut.isEmpty()
                ? out.filePath(QStringLiteral("callgrind.applied"))
                : QDir(g_options.callgrindOut)
                      .absoluteFilePath(QStringLiteral("callgrind.applied.") + program.label);
        const QDir folder(QFileInfo(file).path());
        for (const QString &old : folder.entryList({QFileInfo(file).fileName() + u'*'}))
            QFile::remove(folder.filePath(old));
        QProcess process;
        prepare(process, program,
                {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + file,
                 QStringLiteral("--separate-threads=yes"),
                 QStringLiteral("--dump-before=QCoreApplication::exit*")},
                true);
        // The server answers from this thread's event loop.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(180000, &loop, &QEventLoop::quit);
        process.start();
        loop.exec();
        stop(process);
        m_server.clearRequests();
        // The first part of thread 1 (the main thread) ends where the probe asks to quit.
        QFile part(file + QStringLiteral(".1-01"));
        static const QRegularExpression summary(QStringLiteral("^(?:summary|totals): (\\d+)"),
                                                QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = part.open(QIODevice::ReadOnly)
                                                  ? summary.match(QString::fromUtf8(part.readAll()))
                                                  : QRegularExpressionMatch();
        if (!match.hasMatch()) {
            *error =
                QStringLiteral("%1 under callgrind: no count to the configuration applied (%2)")
                    .arg(program.label, QString::fromLocal8Bit(process.readAllStandardError().right(2000)));
            return std::nullopt;
        }
        return match.captured(1).toLongLong();
    }

private:
    void prepare(QProcess &process, const Program &program, const QStringList &valgrind,
                 bool exitWhenApplied = false)
    {
        // A fresh home, settings, data and runtime folder per run: nothing carries over.
        m_run.emplace();
        const QDir run(m_run->path());
        for (const char *folder : {"home", "config", "data", "cache", "runtime"})
            run.mkpath(QString::fromLatin1(folder));
        QFile::setPermissions(run.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), run.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), run.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), run.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("runtime")));
        if (!g_options.display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (geteuid() == 0)
            env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        const QString base = m_server.url().toString();
        env.insert(QStringLiteral("CORVANE_MAIN_BASE"), base);
        env.insert(QStringLiteral("CORVANE_SECOND_BASE"), base);
        env.insert(QStringLiteral("CORVANE_STARTUP_PROBE"),
                   exitWhenApplied ? QStringLiteral("exit") : QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(run.path());

        QStringList arguments;
        if (program.anchor)
            arguments << m_server.url(ConfigPath + QStringLiteral("?clubid=49")).toString();
        if (program.anchor && exitWhenApplied)
            arguments << QStringLiteral("exit");
        if (valgrind.isEmpty()) {
            process.setProgram(program.path);
        } else {
            process.setProgram(QStringLiteral("valgrind"));
            arguments.prepend(program.path);
            arguments = valgrind + arguments;
        }
        process.setArguments(arguments);
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill(); // by its own process id
        process.waitForFinished(5000);
    }

    testsupport::LoopbackServer m_server;
    std::optional<QTemporaryDir> m_run;
};

Runner &runner()
{
    static Runner r;
    return r;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string counterName(const QString &label, const char *what)
{
    return (label + u'_' + QLatin1String(what)).toStdString();
}

void BM_ProcessStart(benchmark::State &state)
{
    const auto &programs = g_options.programs;
    std::map<QString, std::vector<Sample>> samples;
    QString error;
    const auto round = [&](int index, bool keep) {
        for (size_t k = 0; k < programs.size(); ++k) {
            const Program &program = programs[(size_t(index) + k) % programs.size()];
            const std::optional<Sample> sample = runner().run(program, &error);
            if (!sample)
                return false;
            if (keep)
                samples[program.label].push_back(*sample);
        }
        return true;
    };
    for (int i = 0; i < g_options.warmup; ++i) {
        if (!round(i, false)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    int index = 0;
    for (auto _ : state) {
        if (!round(index++, true)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(samples[programs.front().label].back().appliedMs / 1e3);
    }

    std::map<QString, std::pair<double, double>> medians; // request, applied
    for (const Program &program : programs) {
        std::vector<double> request;
        std::vector<double> applied;
        for (const Sample &s : samples[program.label]) {
            request.push_back(s.requestMs);
            applied.push_back(s.appliedMs);
        }
        medians[program.label] = {median(request), median(applied)};
        state.counters[counterName(program.label, "request_ms")] = median(request);
        state.counters[counterName(program.label, "applied_ms")] = median(applied);
        state.counters[counterName(program.label, "applied_min_ms")] =
            *std::min_element(applied.begin(), applied.end());
    }
    const auto &anchor = medians[programs.front().label];
    std::printf("\n%-10s %16s %16s %16s %16s %9s %9s\n", "program", "request med ms", "request min ms",
                "applied med ms", "applied min ms", "x req", "x applied");
    for (const Program &program : programs) {
        std::vector<double> request;
        std::vector<double> applied;
        for (const Sample &s : samples[program.label]) {
            request.push_back(s.requestMs);
            applied.push_back(s.appliedMs);
        }
        const auto &m = medians[program.label];
        std::printf("%-10s %16.1f %16.1f %16.1f %16.1f %9.2f %9.2f\n", qPrintable(program.label), m.first,
                    *std::min_element(request.begin(), request.end()), m.second,
                    *std::min_element(applied.begin(), applied.end()), m.first / anchor.first,
                    m.second / anchor.second);
        if (!program.anchor)
            state.counters[counterName(program.label, "ratio")] = m.second / anchor.second;
    }
    std::printf("(%d rounds after %d warm-up, medians; ratios against the anchor)\n\n",
                int(state.iterations()), g_options.warmup);
    std::fflush(stdout);
}

void BM_CallgrindToRequest(benchmark::State &state)
{
    std::map<QString, Runner::Instructions> counts;
    std::map<QString, std::vector<double>> applied; // main thread, start to applied, per round
    for (auto _ : state) {
        for (const Program &program : g_options.programs) {
            QString error;
            const std::optional<Runner::Instructions> count = runner().countInstructions(program, &error);
            if (!count) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            counts[program.label] = *count;
        }
        // Alternated rounds: the reply's arrival against the program's own work varies a little.
        for (int round = 0; round < g_options.callgrindRounds; ++round) {
            for (const Program &program : g_options.programs) {
                QString error;
                const std::optional<qint64> count = runner().countMainThreadToApplied(program, &error);
                if (!count) {
                    state.SkipWithError(qPrintable(error));
                    return;
                }
                applied[program.label].push_back(double(*count));
            }
        }
    }
    const QString anchorLabel = g_options.programs.front().label;
    const Runner::Instructions anchor = counts[anchorLabel];
    const double anchorApplied = median(applied[anchorLabel]);
    std::printf("\n%-10s %16s %9s %16s %9s %18s %9s %20s\n", "program", "Ir to request", "x anchor",
                "Ir to idle", "x anchor", "main Ir to applied", "x anchor", "range");
    for (const Program &program : g_options.programs) {
        const Runner::Instructions &c = counts[program.label];
        const std::vector<double> &a = applied[program.label];
        const double med = median(a);
        state.counters[counterName(program.label, "Ir_to_request_M")] = double(c.toRequest) / 1e6;
        state.counters[counterName(program.label, "Ir_to_idle_M")] = double(c.toIdle) / 1e6;
        state.counters[counterName(program.label, "main_Ir_to_applied_M")] = med / 1e6;
        std::printf("%-10s %16lld %9.2f %16lld %9.2f %17.1fM %9.2f %9.1fM-%.1fM\n", qPrintable(program.label),
                    c.toRequest, double(c.toRequest) / double(anchor.toRequest), c.toIdle,
                    double(c.toIdle) / double(anchor.toIdle), med / 1e6, med / anchorApplied,
                    *std::min_element(a.begin(), a.end()) / 1e6, *std::max_element(a.begin(), a.end()) / 1e6);
    }
    std::printf(
        "(to the first request made; to idle waiting for the configuration reply, held back; main thread\n"
        " from start to \"configuration applied\" with the reply served at once, median of %d rounds)\n\n",
        g_options.callgrindRounds);
    std::fflush(stdout);
}

bool parseOptions(int argc, char **argv)
{
    g_options.programs.push_back(
        {QStringLiteral("anchor"), QStringLiteral(CORVANE_BINARY_DIR "/bench/bench_startup_anchor"), true});
    std::vector<Program> apps;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rounds" && hasValue) {
            g_options.rounds = std::max(1, QByteArray(argv[++i]).toInt());
        } else if (arg == "--warmup" && hasValue) {
            g_options.warmup = std::max(0, QByteArray(argv[++i]).toInt());
        } else if (arg == "--display") {
            g_options.display = true;
        } else if (arg == "--callgrind") {
            g_options.callgrind = true;
        } else if (arg == "--callgrind-rounds" && hasValue) {
            g_options.callgrind = true;
            g_options.callgrindRounds = std::max(1, QByteArray(argv[++i]).toInt());
        } else if (arg == "--callgrind-out" && hasValue) {
            g_options.callgrind = true;
            g_options.callgrindOut = QString::fromLocal8Bit(argv[++i]);
            QDir().mkpath(g_options.callgrindOut);
        } else if (arg == "--app" && hasValue) {
            const QString spec = QString::fromLocal8Bit(argv[++i]);
            const qsizetype eq = spec.indexOf(u'=');
            if (eq <= 0) {
                std::fprintf(stderr, "--app takes LABEL=PATH\n");
                return false;
            }
            apps.push_back({spec.left(eq), QDir(spec.mid(eq + 1)).absolutePath(), false});
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return false;
        }
    }
    if (apps.empty())
        apps.push_back({QStringLiteral("corvane"), QStringLiteral(CORVANE_BINARY_DIR "/corvane"), false});
    g_options.programs.insert(g_options.programs.end(), apps.begin(), apps.end());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!parseOptions(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("BM_ProcessStart", BM_ProcessStart)
        ->Iterations(g_options.rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (g_options.callgrind)
        benchmark::RegisterBenchmark("BM_CallgrindToRequest", BM_CallgrindToRequest)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
