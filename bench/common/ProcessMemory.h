#pragma once
// What the system sees of the process's memory, beside what the heap counter counts: resident
// anonymous pages (RssAnon, the heap's pages, thread arenas and large blocks that are mapped of
// their own) and glibc's own account of its arenas, which shows what is freed but kept.

#include <malloc.h>

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace procmem {

// RssAnon of /proc/self/status, in bytes; -1 when it cannot be read.
[[nodiscard]] inline std::int64_t rssAnon()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

struct Arenas {
    std::int64_t heap = 0;   // bytes glibc took from the system for its arenas (all of them)
    std::int64_t free = 0;   // of those, free but kept
    std::int64_t mapped = 0; // blocks mapped of their own
};

[[nodiscard]] inline Arenas arenas()
{
    const struct mallinfo2 info = mallinfo2();
    return {std::int64_t(info.arena), std::int64_t(info.fordblks), std::int64_t(info.hblkhd)};
}

} // namespace procmem
