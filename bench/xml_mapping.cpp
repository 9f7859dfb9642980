// Mapping RSS feeds onto Item records and a configuration reply onto ClubConfig1, beside a bare pugixml
// parse-and-walk and a QXmlStreamReader tokenising pass over the same bytes; the mapping as a multiple
// of two bare walks, ours and pugixml's own traversal, measured in turn in one run; and the heap a
// mapped feed holds, and its peak while mapping, against the feed's own bytes.
#include "common/RssFeed.h"
#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/XmlChecks.h"
#include "platform/rpc/XmlReplyFilter.h"
#include "platform/ui/IdleMemoryReturn.h"
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/Item.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstring>

// Heap accounting for the memory benchmark: the program's malloc family forwards to glibc's and,
// while counting is on, keeps the bytes in use (their usable sizes) and their peak. Qt's texts and
// lists come from malloc, not operator new, so this is the level that sees everything.
extern "C" {
void *__libc_malloc(std::size_t);                // NOLINT(bugprone-reserved-identifier)
void *__libc_calloc(std::size_t, std::size_t);   // NOLINT(bugprone-reserved-identifier)
void *__libc_realloc(void *, std::size_t);       // NOLINT(bugprone-reserved-identifier)
void *__libc_memalign(std::size_t, std::size_t); // NOLINT(bugprone-reserved-identifier)
void __libc_free(void *);                        // NOLINT(bugprone-reserved-identifier)
}

namespace {
bool g_counting = false;
long long g_inUse = 0;
long long g_peak = 0;

void counted(void *p)
{
    if (g_counting && p) {
        g_inUse += static_cast<long long>(malloc_usable_size(p));
        if (g_inUse > g_peak)
            g_peak = g_inUse;
    }
}
void uncounted(void *p)
{
    if (g_counting && p)
        g_inUse -= static_cast<long long>(malloc_usable_size(p));
}
} // namespace

extern "C" {
void *malloc(std::size_t size)
{
    void *p = __libc_malloc(size);
    counted(p);
    return p;
}
void *calloc(std::size_t count, std::size_t size)
{
    void *p = __libc_calloc(count, size);
    counted(p);
    return p;
}
void *realloc(void *old, std::size_t size)
{
    uncounted(old);
    void *p = __libc_realloc(old, size);
    counted(p ? p : old);
    return p;
}
void *memalign(std::size_t alignment, std::size_t size)
{
    void *p = __libc_memalign(alignment, size);
    counted(p);
    return p;
}
void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void **out, std::size_t alignment, std::size_t size)
{
    void *p = memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void *p)
{
    uncounted(p);
    __libc_free(p);
}
}

using namespace platform;
using namespace platform::rpc;

namespace {

// The club feed generator shared with the feed memory benchmark, so their figures compare.
using benchfeed::feed;
using benchfeed::words;

QByteArray configReply()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clubconfig>\n";
    int i = 0;
    for (const auto &property : ClubConfig1::staticRecordClass().properties) {
        const QByteArray n = property.name.toUtf8();
        xml += "  <" + n + ">" + words(i++, 24) + "</" + n + ">\n";
    }
    return xml + "</clubconfig>\n";
}

const QByteArray &feedOf(int items)
{
    static QHash<int, QByteArray> feeds;
    auto it = feeds.find(items);
    if (it == feeds.end())
        it = feeds.insert(items, feed(items));
    return *it;
}

// The least a record can do: keep the values, wrap arrays into collections, no events.
// Mapping into these shows the mapping's own cost apart from the record machinery's.
class BareRecord : public valueobjects::IValueObject {
public:
    explicit BareRecord(const valueobjects::RecordClass &c) : m_class(c), m_values(c.properties.size()) {}
    [[nodiscard]] const valueobjects::RecordClass &recordClass() const override { return m_class; }
    [[nodiscard]] Value propertyValue(int index) const override { return m_values[std::size_t(index)]; }
    void setPropertyValue(int index, const Value &value) override
    {
        if (const ArrayPtr array = value.array())
            m_values[std::size_t(index)] = Value(std::make_shared<collections::ArrayCollection>(*array));
        else
            m_values[std::size_t(index)] = value;
    }

private:
    const valueobjects::RecordClass &m_class;
    std::vector<Value> m_values;
};

// Item's schema over bare records.
struct BareSchema {
    valueobjects::RecordClass item = Item::staticRecordClass();
    valueobjects::RecordClass enclosure = Enclosure::staticRecordClass();
    valueobjects::RecordClass media = Media_content::staticRecordClass();
    valueobjects::RecordClass guid = Guid::staticRecordClass();
    BareSchema()
    {
        item.create = [] { return RecordPtr(std::make_shared<BareRecord>(instance().item)); };
        enclosure.create = [] { return RecordPtr(std::make_shared<BareRecord>(instance().enclosure)); };
        media.create = [] { return RecordPtr(std::make_shared<BareRecord>(instance().media)); };
        guid.create = [] { return RecordPtr(std::make_shared<BareRecord>(instance().guid)); };
        for (auto &p : item.properties) {
            if (p.recordClass == &Enclosure::staticRecordClass())
                p.recordClass = &enclosure;
            else if (p.recordClass == &Media_content::staticRecordClass())
                p.recordClass = &media;
            else if (p.recordClass == &Guid::staticRecordClass())
                p.recordClass = &guid;
        }
    }
    static const BareSchema &instance()
    {
        static const BareSchema schema;
        return schema;
    }
};

void report(benchmark::State &state, qsizetype bytes, int items)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
    state.counters["bytes"] = double(bytes);
}

enum class Teardown { Timed, Untimed };

// Maps the feed of state.range(0) items onto records of the given class.
void mapFeed(benchmark::State &state, const valueobjects::RecordClass &recordClass, Teardown teardown)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    const XmlReplyFilter filter;
    const ElementPath path = *ElementPath::parse(u"/::channel/::item");
    for (auto _ : state) {
        QByteArray buffer(source.constData(), source.size()); // the parse overwrites it
        XmlMapping mapping = filter.deserialize(buffer, path, nullptr, &recordClass);
        if (!mapping.value.collection() || mapping.value.collection()->length() != items)
            state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(mapping);
        if (teardown == Teardown::Untimed) {
            state.PauseTiming();
            mapping = {};
            buffer = {};
            state.ResumeTiming();
        }
    }
    report(state, source.size(), items);
}

void BM_MapFeedIntoRecords(benchmark::State &state)
{
    mapFeed(state, Item::staticRecordClass(), Teardown::Timed);
}

// The same, with the records' teardown outside the timing: the mapping alone.
void BM_MapFeedIntoRecordsWithoutTeardown(benchmark::State &state)
{
    mapFeed(state, Item::staticRecordClass(), Teardown::Untimed);
}

void BM_MapFeedIntoBareRecords(benchmark::State &state)
{
    mapFeed(state, BareSchema::instance().item, Teardown::Timed);
}

// Parses in place and touches every element's name and every attribute's name and value, node by
// node through pugixml's node interface, as the mapping walks.
std::size_t projectWalk(QByteArray &buffer)
{
    pugi::xml_document document;
    if (!document.load_buffer_inplace(buffer.data(), std::size_t(buffer.size())))
        return 0;
    std::size_t touched = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        touched += std::size_t(node.name()[0]) + std::size_t(node.value()[0]);
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            touched += std::size_t(a.name()[0]) + std::size_t(a.value()[0]);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling())
            node = node.parent();
        if (node)
            node = node.next_sibling();
    }
    return touched;
}

// The same parse, walked by pugixml's own traversal: the library's loop, one virtual call a node.
std::size_t outsideWalk(QByteArray &buffer)
{
    struct Toucher final : pugi::xml_tree_walker {
        bool for_each(pugi::xml_node &node) override
        {
            touched += std::size_t(node.name()[0]) + std::size_t(node.value()[0]);
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                touched += std::size_t(a.name()[0]) + std::size_t(a.value()[0]);
            return true;
        }
        std::size_t touched = 0;
    };
    pugi::xml_document document;
    if (!document.load_buffer_inplace(buffer.data(), std::size_t(buffer.size())))
        return 0;
    Toucher toucher;
    document.traverse(toucher);
    return toucher.touched;
}

void BM_PugixmlParseAndWalk(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    for (auto _ : state) {
        QByteArray buffer(source.constData(), source.size());
        const std::size_t touched = projectWalk(buffer);
        if (touched == 0)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(touched);
    }
    report(state, source.size(), items);
}

void BM_PugixmlParseAndOutsideWalk(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    for (auto _ : state) {
        QByteArray buffer(source.constData(), source.size());
        const std::size_t touched = outsideWalk(buffer);
        if (touched == 0)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(touched);
    }
    report(state, source.size(), items);
}

// One whole round of each, from a copy of the feed's bytes to everything freed. Kept out of line, so
// that callgrind gives each its own inclusive count (see the README).
[[gnu::noinline]] bool mapOnce(const QByteArray &source, const XmlReplyFilter &filter,
                               const ElementPath &path, int items)
{
    QByteArray buffer(source.constData(), source.size());
    const XmlMapping mapping = filter.deserialize(buffer, path, nullptr, &Item::staticRecordClass());
    return mapping.value.collection() && mapping.value.collection()->length() == items;
}
[[gnu::noinline]] bool projectWalkOnce(const QByteArray &source)
{
    QByteArray buffer(source.constData(), source.size());
    return projectWalk(buffer) != 0;
}
[[gnu::noinline]] bool outsideWalkOnce(const QByteArray &source)
{
    QByteArray buffer(source.constData(), source.size());
    return outsideWalk(buffer) != 0;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The mapping of state.range(0) items into Item records, teardown included, as a multiple of the
// two bare walks over the same bytes, the three run in turn in every iteration so that a busy
// machine weighs on all alike. Also the page faults of each, per item.
void BM_MappingAgainstWalks(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    const XmlReplyFilter filter;
    const ElementPath path = *ElementPath::parse(u"/::channel/::item");
    (void)filter.lookup(Item::staticRecordClass());
    std::chrono::duration<double> mapped{};
    std::chrono::duration<double> project{};
    std::chrono::duration<double> outside{};
    long mapFaults = 0;
    long projectFaults = 0;
    long outsideFaults = 0;
    const auto timed = [](std::chrono::duration<double> &total, long &faults, const auto &run) {
        const long faultsBefore = minorFaults();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = run();
        total += std::chrono::steady_clock::now() - start;
        faults += minorFaults() - faultsBefore;
        return ok;
    };
    for (auto _ : state) {
        if (!timed(mapped, mapFaults, [&] { return mapOnce(source, filter, path, items); }) ||
            !timed(project, projectFaults, [&] { return projectWalkOnce(source); }) ||
            !timed(outside, outsideFaults, [&] { return outsideWalkOnce(source); }))
            state.SkipWithError("mapping or parse failed");
    }
    const auto rounds = double(state.iterations());
    state.counters["map_ms"] = 1000 * mapped.count() / rounds;
    state.counters["project_walk_ms"] = 1000 * project.count() / rounds;
    state.counters["outside_walk_ms"] = 1000 * outside.count() / rounds;
    state.counters["x_project_walk"] = mapped / project;
    state.counters["x_outside_walk"] = mapped / outside;
    state.counters["map_faults_per_item"] = double(mapFaults) / rounds / items;
    state.counters["project_walk_faults_per_item"] = double(projectFaults) / rounds / items;
    state.counters["outside_walk_faults_per_item"] = double(outsideFaults) / rounds / items;
}

void BM_QXmlStreamReaderTokenise(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    for (auto _ : state) {
        QXmlStreamReader reader(source);
        int tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        if (reader.hasError())
            state.SkipWithError("tokenising failed");
        benchmark::DoNotOptimize(tokens);
    }
    report(state, source.size(), items);
}

// The check of the bytes that pugixml leaves to the mapping, alone: NUL characters, UTF-8 and
// character references, before the parse. (The names are checked on the mapping's own walk.)
void BM_WellFormednessChecks(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    for (auto _ : state)
        benchmark::DoNotOptimize(utf8Problem(source.constData(), std::size_t(source.size())));
    report(state, source.size(), items);
}

// The heap a mapped feed holds once its reply buffer and parse tree are gone, and the peak while
// mapping it (the reply buffer included), each as a ratio to the feed's own bytes.
void BM_MappedFeedMemory(benchmark::State &state)
{
    const int items = int(state.range(0));
    const QByteArray &source = feedOf(items);
    const XmlReplyFilter filter;
    const ElementPath path = *ElementPath::parse(u"/::channel/::item");
    (void)filter.lookup(Item::staticRecordClass()); // class tables are made once per program
    long long held = 0;
    long long peak = 0;
    for (auto _ : state) {
        g_inUse = 0;
        g_peak = 0;
        g_counting = true;
        XmlMapping mapping;
        {
            QByteArray buffer(source.constData(), source.size());
            mapping = filter.deserialize(buffer, path, nullptr, &Item::staticRecordClass());
        }
        held = g_inUse;
        peak = g_peak;
        g_counting = false;
        if (!mapping.value.collection() || mapping.value.collection()->length() != items)
            state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(mapping);
        // Freed uncounted: the figures are taken.
    }
    const auto bytes = double(source.size());
    state.counters["feed_bytes_per_item"] = bytes / items;
    state.counters["held_bytes_per_item"] = double(held) / items;
    state.counters["held_ratio"] = double(held) / bytes;
    state.counters["peak_ratio"] = double(peak) / bytes;
}

void BM_MapConfigReply(benchmark::State &state)
{
    const QByteArray source = configReply();
    const XmlReplyFilter filter;
    const ElementPath path = *ElementPath::parse(u"/");
    for (auto _ : state) {
        QByteArray buffer(source.constData(), source.size());
        XmlMapping mapping = filter.deserialize(buffer, path, &ClubConfig1::staticRecordClass(), nullptr);
        if (!mapping.value.record())
            state.SkipWithError("mapping failed");
        benchmark::DoNotOptimize(mapping);
    }
    report(state, source.size(), 1);
}

BENCHMARK(BM_MapFeedIntoRecords)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFeedIntoRecordsWithoutTeardown)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapFeedIntoBareRecords)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlParseAndWalk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PugixmlParseAndOutsideWalk)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MappingAgainstWalks)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappingAgainstWalks)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QXmlStreamReaderTokenise)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WellFormednessChecks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MappedFeedMemory)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapConfigReply)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The heap as the app sets it up.
    platform::ui::IdleMemoryReturn::holdFreedBlocks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (int items : {100, 1000, 10000})
        feedOf(items); // made before timing starts, outside any benchmark
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
