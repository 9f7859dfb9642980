#pragma once
// Freed heap memory given back to the system once the GUI thread is idle. glibc keeps what a large
// reply's parse tree and buffers freed: the records made meanwhile sit above it in the heap, so the
// heap never shrinks from its top. malloc_trim gives it back but holds the heap's lock throughout
// (tens of milliseconds after a 100,000-item feed), so it must not run on the GUI thread nor while
// that thread works. A watcher thread of its own looks at the process's resident anonymous memory
// and at the GUI thread's processor time twice a second, and trims only when the memory has
// grown by a step since the last trim and the GUI thread has used no processor time for a while.
// The GUI thread does nothing for it.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::ui {

class IdleMemoryReturn {
public:
    struct Options {
        std::int64_t growthToTrim = std::int64_t(32) << 20; // bytes of RssAnon over the last trim
        std::chrono::milliseconds period{500};              // between two looks
        std::chrono::milliseconds idleTime{1000};           // the GUI thread used no processor time
    };

    // Watches the calling thread as the GUI thread, until destroyed.
    IdleMemoryReturn() : IdleMemoryReturn(Options()) {}
    explicit IdleMemoryReturn(Options options);
    ~IdleMemoryReturn();
    IdleMemoryReturn(const IdleMemoryReturn &) = delete;
    IdleMemoryReturn &operator=(const IdleMemoryReturn &) = delete;

    [[nodiscard]] int trims() const { return m_trims.load(); }
    // How long the last trim took (held the heap's lock), in microseconds.
    [[nodiscard]] std::int64_t lastTrimMicroseconds() const { return m_lastTrimUs.load(); }

    // Keeps large freed blocks in the heap for the next reply instead of giving them back to the
    // system at once: glibc maps a large block afresh on every allocation and unmaps it on free,
    // so each reply's buffers would be faulted in page by page again. With this watcher giving
    // memory back when idle, nothing is kept for long. Made by the constructor; a benchmark of a
    // part of the app calls it to allocate as the app does.
    static void holdFreedBlocks();

    // RssAnon of this process in bytes; -1 when it cannot be read.
    [[nodiscard]] static std::int64_t residentAnonymous();

private:
    void watch();

    const Options m_options;
    const pid_t m_guiThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<int> m_trims{0};
    std::atomic<std::int64_t> m_lastTrimUs{0};
    std::thread m_thread;
};

} // namespace platform::ui
