// The memory a never-ending reply makes the process hold: five picture-sized requests at once, as a
// screen of portraits makes them, answered by a loopback server either with a normal picture-sized
// body or with a chunked body that never ends, sent as fast as the client takes it from a thread of
// the server's own. As the first request arrives the GUI thread is busy for half a second, as it is
// while it decodes a large picture or lays out a long text. The endless body is also met as replies were met
// before they had a read buffer (bounded:0): the network's thread then reads all it is sent. Each iteration
// resets the process's peak (clear_refs) and reports:
//   peak_MB     VmHWM growth: the most resident at once, from the requests to the last outcome;
//   anon_MB     the most anonymous memory sampled every millisecond, over the start;
//   after_MB    anonymous memory left once the connections are closed, over the start;
//   sent_MB     what the server sent after the heads (the kernel's socket buffers hold some);
//   received_MB the most any reply received (what reached the reply);
//   faults      outcomes that were faults (of 5).
//
// The server stops each connection at 256 MB, so that the unbounded figures stay within the
// machine: without that stop they grow for as long as the peer sends.
//
//     bench_hostile_content --benchmark_filter=EndlessBody --benchmark_counters_tabular=true
#include "support/LoopbackServer.h"

#include "common/AppBench.h"

#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Transfer.h"

#include <QFile>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::rpc::NetworkAccess;
using platform::rpc::ReplyPtr;
using platform::rpc::Transfer;
using platform::rpc::TransferOutcome;
using testsupport::LoopbackServer;

constexpr int Pictures = 5;
constexpr qsizetype PictureSize = qsizetype(200) * 1024;
// Far past the cap; a client that reads all it is sent stops the server here.
constexpr qint64 FloodLimit = qint64(256) * 1024 * 1024;
constexpr unsigned long BusyMs = 500;

// A field of /proc/self/status, in kB.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Samples the anonymous memory from a thread of its own, however busy the GUI thread is.
class AnonSampler {
public:
    AnonSampler()
        : m_thread([this] {
              while (!m_stop.load()) {
                  const qint64 now = statusKb("RssAnon");
                  m_peak.store(std::max(m_peak.load(), now));
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~AnonSampler()
    {
        m_stop = true;
        m_thread.join();
    }
    AnonSampler(const AnonSampler &) = delete;
    AnonSampler &operator=(const AnonSampler &) = delete;
    [[nodiscard]] qint64 peakKb() const { return m_peak.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_peak{0};
    std::thread m_thread;
};

double mb(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

void EndlessBody(benchmark::State &state)
{
    const bool endless = state.range(0) != 0;
    const bool bounded = state.range(1) != 0;
    double peak = 0;
    double anon = 0;
    double after = 0;
    double sent = 0;
    double received = 0;
    int faults = 0;
    for (auto _ : state) {
        LoopbackServer server;
        LoopbackServer::Reply reply;
        reply.contentType = QByteArrayLiteral("image/png");
        if (endless) {
            reply.mode = LoopbackServer::Mode::Flood;
            reply.chunked = true;
            reply.streamLimit = FloodLimit;
        } else {
            reply.body = QByteArray(PictureSize, 'p');
        }
        server.setDefaultReply(reply);
        bool busy = false;
        QObject::connect(&server, &LoopbackServer::requestReceived, &server,
                         [&busy](const LoopbackServer::Request &) {
                             if (!std::exchange(busy, true))
                                 QTimer::singleShot(0, [] { QThread::msleep(BusyMs); });
                         });
        auto network = std::make_unique<NetworkAccess>(); // the app's cap and time-outs

        const qint64 anonBefore = statusKb("RssAnon");
        resetPeak();
        const qint64 hwmBefore = statusKb("VmHWM");
        int outcomes = 0;
        int faulted = 0;
        std::vector<qint64> got(Pictures, 0);
        std::vector<std::unique_ptr<Transfer>> transfers;
        {
            const AnonSampler sampler;
            for (int i = 0; i < Pictures; ++i) {
                const QUrl url = server.url(QStringLiteral("/portrait-%1.png").arg(i));
                // Before, a reply was the manager's own, with no read buffer.
                ReplyPtr r =
                    bounded ? network->get(url) : ReplyPtr(network->manager().get(QNetworkRequest(url)));
                QObject::connect(r.get(), &QNetworkReply::downloadProgress, r.get(),
                                 [&got, i](qint64 bytes, qint64) { got[i] = std::max(got[i], bytes); });
                transfers.push_back(
                    std::make_unique<Transfer>(*network, std::move(r), [&](TransferOutcome &&outcome) {
                        ++outcomes;
                        faulted += outcome.fault ? 1 : 0;
                    }));
            }
            bench::runUntil([&] { return outcomes == Pictures; }, 60000);
            transfers.clear();
            network.reset(); // closes the connections it keeps alive
            bench::runUntil([&] { return server.openConnections() == 0; }, 10000);
            bench::runUntil([] { return false; }, 100); // the replies' deferred deletes
            anon = std::max(anon, mb((sampler.peakKb() - anonBefore) * 1024));
        }
        peak = std::max(peak, mb((statusKb("VmHWM") - hwmBefore) * 1024));
        after = std::max(after, mb((statusKb("RssAnon") - anonBefore) * 1024));
        sent = std::max(sent, mb(server.streamedBytes()));
        received = std::max(received, mb(*std::max_element(got.begin(), got.end())));
        faults = std::max(faults, faulted);
    }
    state.counters["peak_MB"] = peak;
    state.counters["anon_MB"] = anon;
    state.counters["after_MB"] = after;
    state.counters["sent_MB"] = sent;
    state.counters["received_MB"] = received;
    state.counters["faults"] = faults;
    state.SetLabel(std::string(endless ? "endless chunked body" : "normal picture") +
                   (bounded ? ", one read buffer" : ", no read buffer (before)"));
}

BENCHMARK(EndlessBody)
    ->ArgNames({"endless", "bounded"})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
