#include "platform/ui/IdleMemoryReturn.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform::ui {

namespace {

// The whole of a small /proc file, or an empty view when it cannot be read.
std::string_view readProc(const char *path, char (&buffer)[4096])
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    buffer[got] = '\0';
    return {buffer, std::size_t(got)};
}

// User and system clock ticks the thread has used; -1 when it cannot be read.
std::int64_t threadTicks(pid_t tid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(tid));
    char buffer[4096];
    const std::string_view stat = readProc(path, buffer);
    // The command name may hold blanks: fields are counted after its closing parenthesis.
    const std::size_t close = stat.rfind(')');
    if (close == std::string_view::npos)
        return -1;
    const char *p = stat.data() + close + 1;
    // After the name: state is field 3, utime field 14 and stime field 15.
    for (int field = 3; field < 14; ++field) {
        p = std::strchr(p + 1, ' ');
        if (!p)
            return -1;
    }
    char *end = nullptr;
    const long long utime = std::strtoll(p + 1, &end, 10);
    const long long stime = std::strtoll(end, nullptr, 10);
    return utime + stime;
}

} // namespace

std::int64_t IdleMemoryReturn::residentAnonymous()
{
    char buffer[4096];
    const std::string_view status = readProc("/proc/self/status", buffer);
    const std::size_t at = status.find("RssAnon:");
    if (at == std::string_view::npos)
        return -1;
    return std::strtoll(status.data() + at + 8, nullptr, 10) * 1024;
}

IdleMemoryReturn::IdleMemoryReturn(Options options)
    : m_options(options), m_guiThread(pid_t(::syscall(SYS_gettid))), m_thread([this] { watch(); })
{
    holdFreedBlocks();
}

void IdleMemoryReturn::holdFreedBlocks()
{
    // Well above a reply of the default cap and its parse; the heap's top is then trimmed by this
    // watcher alone.
    constexpr int MapThreshold = 256 << 20;
    constexpr int TrimThreshold = 512 << 20;
    ::mallopt(M_MMAP_THRESHOLD, MapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, TrimThreshold);
}

IdleMemoryReturn::~IdleMemoryReturn()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void IdleMemoryReturn::watch()
{
    std::int64_t baseline = residentAnonymous();
    std::int64_t lastTicks = threadTicks(m_guiThread);
    auto stillSince = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, m_options.period, [this] { return m_stop; })) {
        const std::int64_t ticks = threadTicks(m_guiThread);
        const auto now = std::chrono::steady_clock::now();
        if (ticks < 0 || ticks != lastTicks) {
            lastTicks = ticks;
            stillSince = now;
            continue;
        }
        const std::int64_t resident = residentAnonymous();
        if (resident < 0)
            continue;
        baseline = std::min(baseline, resident);
        if (resident - baseline < m_options.growthToTrim || now - stillSince < m_options.idleTime)
            continue;
        const auto begin = std::chrono::steady_clock::now();
        ::malloc_trim(0);
        const auto took = std::chrono::steady_clock::now() - begin;
        m_lastTrimUs = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
        ++m_trims;
        baseline = residentAnonymous();
    }
}

} // namespace platform::ui
