#pragma once
// Counts the heap of the whole process: replaces malloc and its relatives (glibc lets a program
// do so) and forwards to glibc's own, adding up each block's usable size. Qt's texts and arrays,
// pugixml's pages and operator new all land here, from every thread. Include in one source file
// of a program only.
//
//     heap::resetPeak();  ... work ...  heap::peak() - before;  heap::current() - before;

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *p, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *p);
}

namespace heap {

namespace detail {
inline std::atomic<std::int64_t> g_current{0};
inline std::atomic<std::int64_t> g_peak{0};
inline std::atomic<std::int64_t> g_allocations{0};

inline void *added(void *p)
{
    if (!p)
        return p;
    const auto size = std::int64_t(malloc_usable_size(p));
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t now = g_current.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

inline void removed(void *p)
{
    if (p)
        g_current.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
}
} // namespace detail

// Bytes in use now, and the most in use since the last resetPeak().
[[nodiscard]] inline std::int64_t current()
{
    return detail::g_current.load();
}
[[nodiscard]] inline std::int64_t peak()
{
    return detail::g_peak.load();
}
[[nodiscard]] inline std::int64_t allocations()
{
    return detail::g_allocations.load();
}
inline void resetPeak()
{
    detail::g_peak.store(detail::g_current.load());
}

} // namespace heap

extern "C" {

void *malloc(std::size_t size) noexcept
{
    return heap::detail::added(__libc_malloc(size));
}

void free(void *p) noexcept
{
    heap::detail::removed(p);
    __libc_free(p);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    return heap::detail::added(__libc_calloc(count, size));
}

void *realloc(void *p, std::size_t size) noexcept
{
    // The old block is gone once realloc succeeds; on failure it stays, counted as it was.
    const auto before = p ? std::int64_t(malloc_usable_size(p)) : 0;
    void *q = __libc_realloc(p, size);
    if (!q)
        return q;
    heap::detail::g_current.fetch_sub(before, std::memory_order_relaxed);
    return heap::detail::added(q);
}

void *reallocarray(void *p, std::size_t count, std::size_t size) noexcept
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(p, bytes);
}

void *memalign(std::size_t alignment, std::size_t size) noexcept
{
    return heap::detail::added(__libc_memalign(alignment, size));
}

void *aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *p = memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

void *valloc(std::size_t size) noexcept
{
    return memalign(4096, size);
}

void *pvalloc(std::size_t size) noexcept
{
    return memalign(4096, (size + 4095) & ~std::size_t(4095));
}
}
