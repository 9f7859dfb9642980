// Hostile pictures as a portrait: the GUI thread's time from the address being set until the
// picture is shown (or given up) and painted once, against a normal portrait measured in the same
// iterations. Counters: gui_ms (the GUI thread's CPU time), x_normal (that as a multiple of the
// normal portrait's), stall_ms (the longest the event loop went without running), stall_x_normal,
// shown (whether a picture was shown), user_file (whether what was shown is the user's own
// picture) and peak_mb (the growth of the process's peak resident memory). The same counters with
// before_ come from one load each as pictures were shown before the gate (any format Qt reads,
// decoded on the GUI thread as the reply ends), so that both stand side by side in one run. The
// loopback server runs on a thread of its own, so that its work is not counted.
#include "common/AppBench.h"
#include "support/LoopbackServer.h"

#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Transfer.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UrlImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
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
    bool usersFile = false;
};

// Whether a picture shown is the user's own (the magenta canary).
bool isUsersFile(const QImage &image)
{
    return !image.isNull() && image.pixel(image.width() / 2, image.height() / 2) == QColor(Qt::magenta).rgb();
}

// The GUI thread's CPU time and its longest stall while `work` runs and until `done`.
class GuiWatch {
public:
    GuiWatch()
    {
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(5); // often enough to see a stall, seldom enough to cost nothing
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 now = m_wall.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_wall.start();
        m_beat.start();
        m_cpu = guiCpuMs();
    }
    void end(Shown &out)
    {
        out.guiMs = guiCpuMs() - m_cpu;
        m_longest = std::max(m_longest, m_wall.nsecsElapsed() - m_last);
        out.stallMs = double(m_longest) / 1e6;
    }

private:
    QElapsedTimer m_wall;
    QTimer m_beat;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    double m_cpu = 0;
};

QUrl roundUrl(const QString &name, int round)
{
    QUrl url = pictures().server.url(u"/pictures/"_s + name);
    url.setQuery(u"round=%1"_s.arg(round)); // a new address each time
    return url;
}

// How a picture was decoded before the gate: by whatever format its bytes claim, up to 16384 a
// side, on the GUI thread.
QImage decodedAsBefore(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const int largest = ui::ImageCache::MaxDimension;
    const QSize declared = reader.size();
    if (declared.isValid()) {
        if (declared.width() > 16384 || declared.height() > 16384)
            return {};
        if (declared.width() > largest || declared.height() > largest)
            reader.setScaledSize(declared.scaled(largest, largest, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > largest || image.height() > largest)
        image = image.scaled(largest, largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// One portrait as it was shown before the gate: the reply decoded on the GUI thread, then scaled
// into the portrait's box and painted.
Shown showOnceAsBefore(const QString &name, int round)
{
    Pictures &p = pictures();
    GuiWatch watch;
    QImage image;
    bool done = false;
    rpc::Transfer transfer(p.network, p.network.get(roundUrl(name, round)),
                           [&](rpc::TransferOutcome &&outcome) {
                               if (!outcome.fault)
                                   image = decodedAsBefore(outcome.body);
                               done = true;
                           });
    bench::runUntil([&] { return done; }, 60000);
    if (!image.isNull()) {
        QImage canvas(88, 110, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        const QRectF target = ui::UrlImage::placement(image.size(), QRectF(canvas.rect()));
        QPainter painter(&canvas);
        painter.drawPixmap(target.topLeft(),
                           QPixmap::fromImage(image.scaled(target.size().toSize().expandedTo(QSize(1, 1)),
                                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    Shown out;
    watch.end(out);
    out.shown = !image.isNull();
    out.usersFile = isUsersFile(image);
    return out;
}

// One portrait, from setting its address in a fresh cache to its first paint.
Shown showOnce(const QString &name, int round)
{
    Pictures &p = pictures();
    ui::ImageCache cache(p.network);
    ui::UrlImage portrait(&cache);
    portrait.resize(88, 110);
    const QUrl url = roundUrl(name, round);
    GuiWatch watch;
    portrait.setSource(url.toString());
    bench::runUntil([&] { return !portrait.isLoading(); }, 60000);
    QImage canvas(88, 110, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    portrait.render(&canvas);
    Shown out;
    watch.end(out);
    out.shown = portrait.hasPicture();
    out.usersFile = isUsersFile(portrait.image());
    return out;
}

// The hostile picture's figures against the normal one's, with `prefix` before each counter.
void report(benchmark::State &state, const std::string &prefix, const Shown &hostile, const Shown &normal,
            double peakMb)
{
    state.counters[prefix + "gui_ms"] = hostile.guiMs;
    state.counters[prefix + "x_normal"] = normal.guiMs > 0 ? hostile.guiMs / normal.guiMs : 0;
    state.counters[prefix + "stall_ms"] = hostile.stallMs;
    state.counters[prefix + "stall_x_normal"] = normal.stallMs > 0 ? hostile.stallMs / normal.stallMs : 0;
    state.counters[prefix + "shown"] = hostile.shown ? 1 : 0;
    state.counters[prefix + "user_file"] = hostile.usersFile ? 1 : 0;
    state.counters[prefix + "peak_mb"] = peakMb;
}

// Measures one picture shown one way, with the FIFO's late writer where it needs one.
Shown measured(const QString &name, int round, double &peakMb, Shown (*show)(const QString &, int))
{
    std::unique_ptr<LateFifoWriter> writer;
    if (name == u"svg-fifo")
        writer = std::make_unique<LateFifoWriter>(pictures().fifo);
    resetPeakResident();
    const qint64 before = statusKiB("VmRSS:");
    const Shown shown = show(name, round);
    peakMb = std::max(peakMb, double(statusKiB("VmHWM:") - before) / 1024);
    return shown;
}

void HostilePicture(benchmark::State &state, const QString &name)
{
    (void)showOnce(u"normal"_s, -1); // readers loaded, connection made
    Shown sum;
    Shown normalSum;
    double peak = 0;
    int round = 0;
    for (auto _ : state) {
        const Shown normal = showOnce(u"normal"_s, round);
        const Shown hostile = measured(name, round, peak, &showOnce);
        state.SetIterationTime(hostile.guiMs / 1e3);
        sum.guiMs += hostile.guiMs;
        normalSum.guiMs += normal.guiMs;
        sum.stallMs = std::max(sum.stallMs, hostile.stallMs);
        normalSum.stallMs = std::max(normalSum.stallMs, normal.stallMs);
        sum.shown = hostile.shown;
        sum.usersFile = sum.usersFile || hostile.usersFile;
        ++round;
    }
    sum.guiMs /= round;
    normalSum.guiMs /= round;
    report(state, "", sum, normalSum, peak);

    // Once as before: an SVGZ bomb then takes seconds and gigabytes.
    (void)showOnceAsBefore(u"normal"_s, -2); // every reader loaded for the guessing
    const Shown normalBefore = showOnceAsBefore(u"normal"_s, round);
    double peakBefore = 0;
    const Shown hostileBefore = measured(name, round, peakBefore, &showOnceAsBefore);
    report(state, "before_", hostileBefore, normalBefore, peakBefore);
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
