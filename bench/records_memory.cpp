// Cost of making an Item and setting its 18 properties the way the XML mapping does, and the
// heap memory an Item with its metadata takes beyond its texts.
#include "valueObjects/Item.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};
} // namespace

// Every allocation of the program is counted with its real (usable) size.
void *operator new(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void *p) noexcept
{
    if (p)
        g_bytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

using platform::Value;
using platform::valueobjects::RecordClass;

// The texts of one realistic entry, made once: the record shares them, as it shares the
// strings the mapping hands it.
struct EntryTexts {
    QList<Value> texts;
    Value categories;
    EntryTexts()
    {
        for (int i = 0; i < 18; ++i)
            texts.append(Value(QStringLiteral("text of property %1, long enough to be a real value").arg(i)));
        categories = Value::array({Value(QStringLiteral("Football")), Value(QStringLiteral("Premier League")),
                                   Value(QStringLiteral("Transfers"))});
    }
};

platform::RecordPtr makeChild(const RecordClass &cls, const EntryTexts &t)
{
    platform::RecordPtr child = cls.create();
    for (int i = 0; i < int(cls.properties.size()); ++i)
        child->setPropertyValue(i, t.texts[i]);
    return child;
}

// Fills every property through the record interface, as the mapping does.
platform::RecordPtr makeFilledItem(const EntryTexts &t)
{
    const RecordClass &cls = Item::staticRecordClass();
    platform::RecordPtr item = cls.create();
    for (int i = 0; i < int(cls.properties.size()); ++i) {
        const auto &p = cls.properties[std::size_t(i)];
        switch (p.kind) {
        case platform::valueobjects::PropertyKind::Text:
            item->setPropertyValue(i, t.texts[i]);
            break;
        case platform::valueobjects::PropertyKind::Record:
            item->setPropertyValue(i, Value(makeChild(*p.recordClass, t)));
            break;
        case platform::valueobjects::PropertyKind::Collection:
            item->setPropertyValue(i, t.categories);
            break;
        }
    }
    return item;
}

void BM_ItemConstructEmpty(benchmark::State &state)
{
    for (auto _ : state) {
        auto item = std::make_shared<Item>();
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemConstructEmpty);

void BM_ItemConstructAndSetAllProperties(benchmark::State &state)
{
    const EntryTexts t;
    for (auto _ : state) {
        auto item = makeFilledItem(t);
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("18 properties, 3 of them records of 2-3 texts, 1 a collection of 3 texts");
}
BENCHMARK(BM_ItemConstructAndSetAllProperties);

void BM_ItemSetTextWithListener(benchmark::State &state)
{
    auto item = std::make_shared<Item>();
    int seen = 0;
    const platform::Subscription listening = item->addPropertyListener(
        QStringLiteral("title"), [&seen](const platform::PropertyChangeEvent &) { ++seen; });
    const QString a = QStringLiteral("first title");
    const QString b = QStringLiteral("second title");
    bool flip = false;
    for (auto _ : state) {
        item->title(flip ? a : b);
        flip = !flip;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ItemSetTextWithListener);

// Heap bytes per record, texts excluded (they are shared with the source values). The metadata
// is made when first needed, so an Item as the mapping leaves it has none; the second figure
// is an Item whose metadata has been asked for, the third one that has been validated (its
// caches and failure-message lists made).
void BM_ItemMemory(benchmark::State &state)
{
    const EntryTexts t;
    constexpr int Count = 1000;
    struct Figure {
        long long bytes = 0;
        long long allocations = 0;
    };
    Figure bare, withMetadata, validated, filled;
    const auto measure = [](Figure &f, const auto &make) {
        const long long b0 = g_bytes.load(), a0 = g_allocations.load();
        make();
        f.bytes = (g_bytes.load() - b0) / Count;
        f.allocations = (g_allocations.load() - a0) / Count;
    };
    for (auto _ : state) {
        std::vector<std::shared_ptr<Item>> items;
        std::vector<platform::RecordPtr> filledItems;
        items.reserve(Count);
        filledItems.reserve(Count);
        measure(bare, [&] {
            for (int i = 0; i < Count; ++i)
                items.push_back(std::make_shared<Item>());
        });
        measure(withMetadata, [&] {
            for (const auto &item : items)
                benchmark::DoNotOptimize(item->_model());
        });
        measure(validated, [&] {
            for (const auto &item : items)
                benchmark::DoNotOptimize(item->_model()->isValid());
        });
        measure(filled, [&] {
            for (int i = 0; i < Count; ++i)
                filledItems.push_back(makeFilledItem(t));
        });
    }
    state.counters["bytes_per_item"] = double(bare.bytes);
    state.counters["bytes_per_item_with_metadata"] = double(bare.bytes + withMetadata.bytes);
    state.counters["allocs_per_item_with_metadata"] = double(bare.allocations + withMetadata.allocations);
    state.counters["bytes_per_validated_item"] = double(bare.bytes + withMetadata.bytes + validated.bytes);
    state.counters["bytes_per_filled_item"] = double(filled.bytes);
    state.counters["allocs_per_filled_item"] = double(filled.allocations);
    state.SetLabel("filled: with its collection and 3 held records, no metadata asked for");
}
BENCHMARK(BM_ItemMemory)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
