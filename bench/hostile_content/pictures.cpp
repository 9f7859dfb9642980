// Hostile pictures as a portrait: the GUI thread's time from the address being set until the
// picture is shown (or given up) and painted once, against a normal portrait measured in the same
// iterations. Counters: gui_ms (the GUI thread's CPU time), x_normal (that as a multiple of the
// normal portrait's), stall_ms (the longest the event loop went without running), stall_x_normal,
// shown (whether a picture was shown) and peak_mb (the growth of the process's peak resident
// memory). The loopback server runs on a thread of its own, so that its work is not counted.
#include "common/AppBench.h"
#include "support/LoopbackServer.h"

#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UrlImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

double guiCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

qint64 statusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void resetPeakResident()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The loopback server on a thread of its own.
class ServerThread {
public:
    ServerThread()
    {
        m_thread.start();
        m_anchor = new QObject;
        m_anchor->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_anchor, &QObject::deleteLater);
        run([this] { m_server = std::make_unique<testsupport::LoopbackServer>(); });
    }
    ~ServerThread()
    {
        run([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    void respond(const QString &path, const QByteArray &bytes, const QByteArray &type)
    {
        run([&] { m_server->respond(path, bytes, 200, type); });
    }
    QUrl url(const QString &path)
    {
        QUrl url;
        run([&] { url = m_server->url(path); });
        return url;
    }

private:
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(m_anchor, work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject *m_anchor = nullptr;
    std::unique_ptr<testsupport::LoopbackServer> m_server;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray svgNaming(const QString &href)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" height=\"48\">"
                      "<image width=\"48\" height=\"48\" xlink:href=\"") +
           href.toUtf8() + "\"/></svg>\n";
}

// What every case shares, made on first use (the application exists by then).
struct Pictures {
    Pictures()
    {
        QImage magenta(48, 48, QImage::Format_RGB32);
        magenta.fill(Qt::magenta);
        canary = usersFolder.filePath(u"canary.png"_s);
        magenta.save(canary, "PNG");
        fifo = usersFolder.filePath(u"fifo"_s);
        mkfifo(QFile::encodeName(fifo).constData(), 0600);
        const QDir corpus(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus/picture_gate"));
        const QDir generated(QStringLiteral(CORVANE_BINARY_DIR "/hostile-pictures"));
        const auto add = [this](const QString &name, const QByteArray &bytes, const QByteArray &type) {
            server.respond(u"/pictures/"_s + name, bytes, type);
        };
        add(u"normal"_s, readFile(QStringLiteral(CORVANE_SOURCE_DIR "/sample-content/pictures/squad/9.jpg")),
            "image/jpeg");
        add(u"svg-canary"_s, svgNaming(canary), "image/png");
        add(u"svg-fifo"_s, svgNaming(fifo), "image/png");
        for (const char *name : {"png-16384-mono.png", "png-8000-gray.png", "png-5792-gray.png",
                                 "png-4096-gray.png", "jpeg-4000x3000.jpg", "svgz-bomb.svgz"})
            add(QString::fromLatin1(name), readFile(generated.filePath(QString::fromLatin1(name))),
                "image/png");
        for (const char *name : {"png-ihdr-100000.png", "gif-screen-65535.gif", "png-truncated-data.png",
                                 "jpeg-truncated-scan.jpg", "other.bmp"})
            add(QString::fromLatin1(name), readFile(corpus.filePath(QString::fromLatin1(name))), "image/png");
    }

    QTemporaryDir usersFolder;
    QString canary;
    QString fifo;
    ServerThread server;
    rpc::NetworkAccess network;
};

// Goes with the application, before the network and threads that it needs.
Pictures &pictures()
{
    static Pictures *shared = nullptr;
    if (!shared) {
        shared = new Pictures;
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    return *shared;
}

// Ends a read of the FIFO after two seconds, as another process writing to it would; without it
// a reader waits for good.
class LateFifoWriter {
public:
    explicit LateFifoWriter(const QString &path)
        : m_path(QFile::encodeName(path)), m_thread([this] {
              const auto start = std::chrono::steady_clock::now();
              while (!m_stop.load()) {
                  if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) {
                      const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0)
                          ::close(fd);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~LateFifoWriter()
    {
        m_stop.store(true);
        m_thread.join();
    }
    LateFifoWriter(const LateFifoWriter &) = delete;
    LateFifoWriter &operator=(const LateFifoWriter &) = delete;

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct Shown {
    double guiMs = 0;
    double stallMs = 0;
    bool shown = false;
};

// One portrait, from setting its address in a fresh cache to its first paint.
Shown showOnce(const QString &name, int round)
{
    Pictures &p = pictures();
    ui::ImageCache cache(p.network);
    ui::UrlImage portrait(&cache);
    portrait.resize(88, 110);
    QUrl url = p.server.url(u"/pictures/"_s + name);
    url.setQuery(u"round=%1"_s.arg(round)); // a new address each time

    QElapsedTimer wall;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(5); // often enough to see a stall, seldom enough to cost nothing
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = wall.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    wall.start();
    beat.start();
    const double cpu = guiCpuMs();
    portrait.setSource(url.toString());
    bench::runUntil([&] { return !portrait.isLoading(); }, 60000);
    QImage canvas(88, 110, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    portrait.render(&canvas);
    Shown out{guiCpuMs() - cpu, 0, portrait.hasPicture()};
    longest = std::max(longest, wall.nsecsElapsed() - last);
    out.stallMs = double(longest) / 1e6;
    return out;
}

void HostilePicture(benchmark::State &state, const QString &name)
{
    Pictures &p = pictures();
    (void)showOnce(u"normal"_s, -1); // readers loaded, connection made
    double gui = 0;
    double normalGui = 0;
    double stall = 0;
    double normalStall = 0;
    double peak = 0;
    bool shown = false;
    int round = 0;
    for (auto _ : state) {
        const Shown normal = showOnce(u"normal"_s, round);
        std::unique_ptr<LateFifoWriter> writer;
        if (name == u"svg-fifo")
            writer = std::make_unique<LateFifoWriter>(p.fifo);
        resetPeakResident();
        const qint64 before = statusKiB("VmRSS:");
        const Shown hostile = showOnce(name, round);
        peak = std::max(peak, double(statusKiB("VmHWM:") - before) / 1024);
        writer.reset();
        state.SetIterationTime(hostile.guiMs / 1e3);
        gui += hostile.guiMs;
        normalGui += normal.guiMs;
        stall = std::max(stall, hostile.stallMs);
        normalStall = std::max(normalStall, normal.stallMs);
        shown = hostile.shown;
        ++round;
    }
    state.counters["gui_ms"] = gui / round;
    state.counters["x_normal"] = normalGui > 0 ? gui / normalGui : 0;
    state.counters["stall_ms"] = stall;
    state.counters["stall_x_normal"] = normalStall > 0 ? stall / normalStall : 0;
    state.counters["shown"] = shown ? 1 : 0;
    state.counters["peak_mb"] = peak;
}

void registerCases()
{
    const char *cases[] = {"normal",
                           "svg-canary",
                           "svg-fifo",
                           "svgz-bomb.svgz",
                           "png-16384-mono.png",
                           "png-8000-gray.png",
                           "png-5792-gray.png",
                           "png-ihdr-100000.png",
                           "gif-screen-65535.gif",
                           "png-4096-gray.png",
                           "jpeg-4000x3000.jpg",
                           "png-truncated-data.png",
                           "jpeg-truncated-scan.jpg",
                           "other.bmp"};
    for (const char *name : cases)
        benchmark::RegisterBenchmark(
            (std::string("HostilePicture/") + name).c_str(),
            [name = QString::fromLatin1(name)](benchmark::State &state) { HostilePicture(state, name); })
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

const bool registered = (registerCases(), true);

} // namespace
