#include "platform/ui/IdleMemoryReturn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace platform::ui;
using namespace std::chrono_literals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizerHeap = true;
#else
constexpr bool SanitizerHeap = false;
#endif
#else
constexpr bool SanitizerHeap = false;
#endif

constexpr std::size_t Block = 512;
constexpr std::size_t Blocks = 160000; // 80 MB

// Freed memory that glibc keeps: small blocks, every one but each 64th freed, so that the kept
// ones pin the heap's pages and nothing can be trimmed from its top.
struct Garbage {
    std::vector<std::unique_ptr<char[]>> kept;
    Garbage()
    {
        std::vector<std::unique_ptr<char[]>> all;
        all.reserve(Blocks);
        for (std::size_t i = 0; i < Blocks; ++i) {
            all.emplace_back(new char[Block]);
            std::fill_n(all.back().get(), Block, char(i));
        }
        for (std::size_t i = 0; i < Blocks; i += 64)
            kept.push_back(std::move(all[i]));
    }
};

bool waitFor(const IdleMemoryReturn &watcher, int trims, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (watcher.trims() < trims && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return watcher.trims() >= trims;
}

TEST(IdleMemoryReturn, GivesFreedMemoryBackOnlyOnceTheWatchedThreadIsIdle)
{
    if (SanitizerHeap)
        GTEST_SKIP() << "the sanitizer's heap is not glibc's";
    const IdleMemoryReturn watcher(
        {.growthToTrim = std::int64_t(16) << 20, .period = 20ms, .idleTime = 200ms});
    const std::int64_t before = IdleMemoryReturn::residentAnonymous();
    const Garbage garbage;
    const std::int64_t grown = IdleMemoryReturn::residentAnonymous();
    ASSERT_GT(grown - before, std::int64_t(60) << 20);

    // Busy: this thread keeps using processor time, so nothing is trimmed however long.
    const auto busyUntil = std::chrono::steady_clock::now() + 700ms;
    volatile std::uint64_t spin = 0;
    while (std::chrono::steady_clock::now() < busyUntil)
        spin = spin + 1;
    EXPECT_EQ(watcher.trims(), 0);

    // Idle: trimmed once, and most of what was freed is the system's again.
    ASSERT_TRUE(waitFor(watcher, 1, 3000ms));
    const std::int64_t after = IdleMemoryReturn::residentAnonymous();
    EXPECT_LT(after - before, (grown - before) / 3);
    // Nothing grew since: no second trim.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(watcher.trims(), 1);
}

TEST(IdleMemoryReturn, LeavesAnIdleProcessThatDidNotGrowAlone)
{
    const IdleMemoryReturn watcher(
        {.growthToTrim = std::int64_t(64) << 20, .period = 20ms, .idleTime = 100ms});
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(watcher.trims(), 0);
}

} // namespace
