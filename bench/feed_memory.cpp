// Heap memory of a news feed, as multiples of the feed's own bytes, for feeds of 1,000, 10,000
// and 100,000 items (about 1.7 kB an item), step by step:
// - the transfer alone (HttpClient), with and without a Content-Length: held is the body;
// - the parse tree alone: pugixml's nodes over the bytes parsed in place;
// - the mapping alone: the reply's bytes mapped onto Item records; held is what the records
//   keep once the bytes are freed, peak is the most in use while mapping, the bytes included;
// - the news tab: the feed fetched from a loopback server, handled by the tab and shown in its
//   list; held is what the tab keeps once the reply, its bytes and the parse tree are gone,
//   peak is the most in use from the request to the painted list (all threads). With refresh,
//   the tab already shows the feed and fetches it again, as a pull to refresh does; unsized
//   replies come without a Content-Length, as a script's chunked reply does.
// rss_anon_x is the growth of resident anonymous memory (what the system sees) once the list is
// shown and the app has been idle, with the app's idle return of freed memory at work: trims is
// how many times it gave memory back meanwhile and trim_ms how long the last one took, on its
// own thread.
// texts_x is what the records' texts take as UTF-16 and text_blocks_x the heap blocks holding
// them: the floor of what the records can hold.
// Every allocation of the process is counted at its usable size (common/HeapCounter.h). The
// feeds are served by a child process, so that the server's copies are not counted.
//
//     bench_feed_memory --benchmark_counters_tabular=true
#include "common/AppBench.h"
#include "common/HeapCounter.h"
#include "common/ProcessMemory.h"
#include "common/RssFeed.h"

#include "AppContext.h"
#include "configs/ClubConfig.h"
#include "valueObjects/Item.h"
#include "views/CorvaneHomeView.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/HttpClient.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/XmlReplyFilter.h"
#include "platform/ui/List.h"
// Also built against trees without it, for side-by-side runs (bench/baseline-build).
#if __has_include("platform/ui/IdleMemoryReturn.h")
#include "platform/ui/IdleMemoryReturn.h"
#define CORVANE_IDLE_MEMORY_RETURN 1
#endif

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace platform;

namespace {

const QByteArray &feedOf(int items)
{
    static QHash<int, QByteArray> feeds;
    auto it = feeds.find(items);
    if (it == feeds.end())
        it = feeds.insert(items, benchfeed::feed(items));
    return *it;
}

// Serves GET /<items>/feedmill/news.php with the feed of that many items from a child process on
// 127.0.0.1, one connection at a time; /<items>/unsized/feedmill/news.php the same without a
// Content-Length (the body ends with the connection); anything else gets 404. Made before any
// thread starts.
class FeedServer {
public:
    FeedServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_socket, 16) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            serve();
        }
        ::close(m_socket);
    }
    ~FeedServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    FeedServer(const FeedServer &) = delete;
    FeedServer &operator=(const FeedServer &) = delete;

    [[nodiscard]] bool isRunning() const { return m_pid > 0; }
    // The main base address whose news request answers the feed of that many items, with a
    // Content-Length or without.
    [[nodiscard]] QUrl base(int items, bool sized = true) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2%3")
                        .arg(m_port)
                        .arg(items)
                        .arg(sized ? QString() : QStringLiteral("/unsized")));
    }

private:
    static bool sendAll(int connection, const char *data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            data += sent;
            size -= std::size_t(sent);
        }
        return true;
    }

    [[noreturn]] void serve() const
    {
        std::map<int, QByteArray> feeds;
        for (int items : {1000, 10000, 100000})
            feeds[items] = benchfeed::feed(items); // made before any request times them
        for (;;) {
            const int connection = ::accept(m_socket, nullptr, nullptr);
            if (connection < 0) {
                if (errno == EINTR)
                    continue;
                ::_exit(1);
            }
            std::string request;
            char chunk[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                request.append(chunk, std::size_t(got));
            }
            int items = -1;
            bool sized = true;
            if (request.rfind("GET /", 0) == 0) {
                char *end = nullptr;
                const long n = std::strtol(request.c_str() + 5, &end, 10);
                if (end && std::strncmp(end, "/unsized", 8) == 0) {
                    sized = false;
                    end += 8;
                }
                if (end && std::strncmp(end, "/feedmill/news.php", 18) == 0 && n >= 0 && n <= 1000000)
                    items = int(n);
            }
            QByteArray head;
            const QByteArray *body = nullptr;
            if (items >= 0) {
                QByteArray &feed = feeds[items];
                if (feed.isEmpty())
                    feed = benchfeed::feed(items);
                body = &feed;
                head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
                if (sized)
                    head += "Content-Length: " + QByteArray::number(feed.size()) + "\r\n";
                head += "Connection: close\r\n\r\n";
            } else {
                head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            }
            if (sendAll(connection, head.constData(), std::size_t(head.size())) && body)
                sendAll(connection, body->constData(), std::size_t(body->size()));
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }

    int m_socket = -1;
    quint16 m_port = 0;
    pid_t m_pid = -1;
};

FeedServer *g_server = nullptr;

// Long enough for the 100,000-item feeds.
bool runUntil(const std::function<bool()> &condition)
{
    return bench::runUntil(condition, 120000);
}

// Lets finished replies, closed connections and deferred deletions go through.
void drain()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The app left alone for a while after the list is shown: whatever it does when idle is done,
// such as giving freed memory back (platform/ui/IdleMemoryReturn.h, after a second of idle).
void idle()
{
    drain();
    bool done = false;
    QTimer::singleShot(2500, [&] { done = true; });
    runUntil([&] { return done; });
    drain();
}

void report(benchmark::State &state, qsizetype feedBytes, std::int64_t held, std::int64_t peak)
{
    const auto bytes = double(feedBytes);
    state.counters["feed_bytes"] = bytes;
    state.counters["held_bytes"] = double(held);
    state.counters["peak_bytes"] = double(peak);
    state.counters["held_x"] = double(held) / bytes;
    state.counters["peak_x"] = double(peak) / bytes;
}

// What the records' texts take as UTF-16, and as the heap blocks that hold them (a text's
// header and its terminator included): the floor of what a feed's records can hold.
struct TextBytes {
    std::int64_t payload = 0;
    std::int64_t blocks = 0;
    void add(const QString &text)
    {
        if (text.isEmpty())
            return; // shared, never allocated
        const auto bytes = std::int64_t(text.size()) * 2;
        payload += bytes;
        // QArrayData's 16-byte header and the terminator, in a malloc chunk of 16-byte steps.
        blocks += std::max<std::int64_t>(24, ((16 + bytes + 2 + 8 + 15) & ~std::int64_t(15)) - 8);
    }
    void add(const Value &value)
    {
        if (const auto text = value.text())
            add(*text);
        else if (const RecordPtr record = value.record())
            for (int i = 0; i < int(record->recordClass().properties.size()); ++i)
                add(record->propertyValue(i));
        else if (const CollectionPtr collection = value.collection())
            for (const Value &entry : collection->source())
                add(entry);
        else if (const ArrayPtr array = value.array())
            for (const Value &entry : *array)
                add(entry);
    }
};

void reportTexts(benchmark::State &state, qsizetype feedBytes, const Value &records)
{
    TextBytes texts;
    texts.add(records);
    state.counters["texts_x"] = double(texts.payload) / double(feedBytes);
    state.counters["text_blocks_x"] = double(texts.blocks) / double(feedBytes);
}

// The reply alone, fetched with HttpClient: peak while it comes in, held is its body.
void BM_TransferMemory(benchmark::State &state)
{
    const int items = int(state.range(0));
    const bool sized = state.range(1) != 0;
    const qsizetype feedBytes = feedOf(items).size();
    rpc::NetworkAccess network;
    network.setMaxReplySize(std::max<qint64>(network.maxReplySize(), feedBytes + qint64(1024) * 1024));
    rpc::HttpClient client(network);
    const auto fetch = [&](const QUrl &url) {
        QByteArray body;
        bool done = false;
        const rpc::HttpCallPtr call = client.get(url);
        platform::Subscriptions subscriptions;
        subscriptions += listen<rpc::HttpCompleteEvent>(*call, [&](const rpc::HttpCompleteEvent &e) {
            body = e.body();
            done = true;
        });
        subscriptions +=
            listen<rpc::HttpFaultEvent>(*call, [&](const rpc::HttpFaultEvent &) { done = true; });
        runUntil([&] { return done; });
        return body;
    };
    (void)fetch(QUrl(g_server->base(10).toString() + QStringLiteral("/feedmill/news.php")));
    drain();
    std::int64_t held = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = heap::current();
        heap::resetPeak();
        QElapsedTimer clock;
        clock.start();
        const QUrl url(g_server->base(items, sized).toString() + QStringLiteral("/feedmill/news.php"));
        QByteArray body = fetch(url);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        peak = heap::peak() - before;
        drain();
        held = heap::current() - before;
        if (body.size() != feedBytes)
            state.SkipWithError("wrong body");
        state.counters["body_capacity_x"] = double(body.capacity()) / double(feedBytes);
    }
    report(state, feedBytes, held, peak);
}

// The parse tree alone: pugixml's nodes over the feed parsed in place, beside the feed's bytes.
void BM_ParseTreeMemory(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    std::int64_t held = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        QByteArray buffer(source.constData(), source.size());
        const std::int64_t before = heap::current();
        heap::resetPeak();
        pugi::xml_document document;
        // The reply filter's parse options.
        if (!document.load_buffer_inplace(buffer.data(), std::size_t(buffer.size()),
                                          pugi::parse_default | pugi::parse_ws_pcdata_single))
            state.SkipWithError("parse failed");
        peak = heap::peak() - before;
        held = heap::current() - before;
    }
    report(state, source.size(), held, peak);
}

// The mapping alone: a copy of the feed stands for the reply's body, mapped in place.
void BM_MappingMemory(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    const rpc::XmlReplyFilter filter;
    const rpc::ElementPath path = *rpc::ElementPath::parse(u"/::channel/::item");
    {
        QByteArray warm = benchfeed::feed(1);
        (void)filter.deserialize(warm, path, nullptr, &Item::staticRecordClass());
    }
    std::int64_t held = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        const std::int64_t before = heap::current();
        heap::resetPeak();
        QByteArray buffer(source.constData(), source.size());
        rpc::XmlMapping mapping = filter.deserialize(buffer, path, nullptr, &Item::staticRecordClass());
        peak = heap::peak() - before;
        buffer = QByteArray();
        held = heap::current() - before;
        if (!mapping.value.collection() || mapping.value.collection()->length() != items)
            state.SkipWithError("mapping failed");
        state.PauseTiming();
        reportTexts(state, source.size(), mapping.value);
        mapping = {};
        state.ResumeTiming();
    }
    report(state, source.size(), held, peak);
}

// Ten sources as a club configures them, none of which the generated links hold.
void configureSources(ClubConfig &config)
{
    config.sources =
        ClubConfig::cutSourceList(QStringLiteral("allsources"),
                                  QStringLiteral("corvanefc,harbourgazette,gazetteonline,tidewatersport,"
                                                 "corvaneecho,lanternfm,ravenzine,coastwire,coastalleague,"
                                                 "quayradio"));
    config.sourceNames = ClubConfig::cutSourceList(
        QStringLiteral("All"), QStringLiteral("Corvane FC,Harbour Gazette,Harbour Gazette,Tidewater Sport,"
                                              "Corvane Echo,Lantern FM,The Raven Zine,Coast Wire,Coastal "
                                              "League,Quay Radio"));
}

class HomeView : public CorvaneHomeView {
public:
    using CorvaneHomeView::CorvaneHomeView;
    using CorvaneHomeView::getData;
};

// Fetches the tab's feed and paints it; false when no reply came.
bool showFeed(HomeView &view, QImage &frame)
{
    const CollectionPtr before = view.lsNews()->dataProvider();
    view.getData();
    if (!runUntil([&] { return view.lsNews()->dataProvider() != before; }))
        return false;
    view.render(&frame);
    return true;
}

void BM_NewsTabMemory(benchmark::State &state)
{
    const int items = int(state.range(0));
    const bool refresh = state.range(1) != 0;
    const bool sized = state.range(2) != 0;
    const qsizetype feedBytes = feedOf(items).size();
    rpc::NetworkAccess network;
    // A feed this large is over the default reply cap.
    network.setMaxReplySize(std::max<qint64>(network.maxReplySize(), feedBytes + qint64(1024) * 1024));
    AppContext context;
    context.settings = AppSettings::defaults();
    context.network = &network;
    configureSources(context.clubConfig);
    QImage frame(QSize(480, 704), QImage::Format_ARGB32_Premultiplied);
#ifdef CORVANE_IDLE_MEMORY_RETURN
    // As the app gives freed memory back once idle.
    const ui::IdleMemoryReturn memoryReturn;
    const int trimsBefore = memoryReturn.trims();
#endif

    {
        // The network thread, the connection's machinery, fonts and styles: made once per run.
        context.settings.mainBase = g_server->base(10);
        context.settings.secondBase = context.settings.mainBase;
        HomeView warm(context);
        warm.resize(480, 704);
        warm.show();
        showFeed(warm, frame);
    }
    drain();
    context.settings.mainBase = g_server->base(items, sized);
    context.settings.secondBase = context.settings.mainBase;

    std::int64_t held = 0;
    std::int64_t peak = 0;
    for (auto _ : state) {
        auto view = std::make_unique<HomeView>(context);
        view->resize(480, 704);
        view->show();
        view->render(&frame);
        // Idle first too: the resident memory counted from is the app's at rest, not what the
        // previous round freed.
        idle();
        const std::int64_t before = heap::current();
        const std::int64_t rssBefore = procmem::rssAnon();
        const procmem::Arenas arenasBefore = procmem::arenas();
        heap::resetPeak();
        if (refresh) {
            if (!showFeed(*view, frame)) {
                state.SkipWithError("no reply");
                break;
            }
            drain();
            heap::resetPeak();
        }
        QElapsedTimer clock;
        clock.start();
        if (!showFeed(*view, frame)) {
            state.SkipWithError("no reply");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        peak = heap::peak() - before;
        idle();
        held = heap::current() - before;
        // What the system sees once the list is shown and the app is idle.
        const procmem::Arenas arenasAfter = procmem::arenas();
        state.counters["rss_anon_x"] = double(procmem::rssAnon() - rssBefore) / double(feedBytes);
#ifdef CORVANE_IDLE_MEMORY_RETURN
        state.counters["trims"] = memoryReturn.trims() - trimsBefore;
        state.counters["trim_ms"] = double(memoryReturn.lastTrimMicroseconds()) / 1e3;
#endif
        state.counters["arena_x"] = double(arenasAfter.heap - arenasBefore.heap) / double(feedBytes);
        state.counters["arena_free_x"] = double(arenasAfter.free - arenasBefore.free) / double(feedBytes);
        state.counters["mapped_x"] = double(arenasAfter.mapped - arenasBefore.mapped) / double(feedBytes);
        if (view->lsNews()->length() != items)
            state.SkipWithError("wrong number of stories");
        reportTexts(state, feedBytes, Value(view->lsNews()->dataProvider()));
        state.counters["renderers"] = view->lsNews()->rendererCount();
        view.reset();
        drain();
    }
    report(state, feedBytes, held, peak);
}

BENCHMARK(BM_TransferMemory)
    ->ArgNames({"items", "sized"})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTreeMemory)
    ->ArgName("items")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappingMemory)
    ->ArgName("items")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewsTabMemory)
    ->ArgNames({"items", "refresh", "sized"})
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({100000, 0, 1})
    ->Args({10000, 1, 1})
    ->Args({10000, 0, 0})
    ->Args({100000, 0, 0})
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Forks before Qt starts a thread; stopped, by its process id, when the program ends.
    static FeedServer server;
    if (!server.isRunning())
        return 1;
    g_server = &server;
    return bench::runAppBenchmarks(argc, argv);
}
