/*
 * Records the paths a process opens, by defining glibc's opening functions itself. Each one passes
 * its path to record and then calls the next definition of the same name, so the caller gets the
 * usual result. Paths are kept only while at least one OpenWatch lives, in one list shared by all
 * watches and threads, which grows and is not trimmed. A watch remembers where the list stood when
 * it began and reports what came after.
 */
#include "support/OpenWatch.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <climits>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A count and not a flag, so that recording goes on until the last of several overlapping watches
// ends.
std::atomic<int> g_watching{0};
std::atomic<bool> g_seen{false};

std::mutex &recordMutex()
{
    // Made on first use, because a file may be opened during static initialisation, before this
    // file's own globals would be ready. The same goes for the list below.
    static std::mutex m;
    return m;
}

std::vector<std::string> &records()
{
    static std::vector<std::string> r;
    return r;
}

// A relative path opened against a folder descriptor is recorded against that folder.
std::string resolve(int dirfd, const char *path)
{
    if (path == nullptr)
        return {};
    // An absolute path ignores the folder descriptor, as openat itself does.
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        if (path[0] == '/')
            return path;
        // "data/x" opened in /tmp/t is recorded as /tmp/t/data/x. If the folder cannot be found,
        // the relative path is kept as given.
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return path;
        return std::string(cwd) + '/' + path;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    char dir[PATH_MAX];
    const ssize_t n = readlink(link, dir, sizeof dir - 1);
    if (n <= 0)
        return path;
    // readlink does not end its result with a zero byte, so the length has to be passed.
    return std::string(dir, static_cast<std::size_t>(n)) + '/' + path;
}

void record(int dirfd, const char *path)
{
    // Set even when nobody is watching, so that interposed() works without a watch.
    g_seen.store(true, std::memory_order_relaxed);
    if (g_watching.load(std::memory_order_acquire) == 0)
        return;
    // Resolved during the call, since the working folder or the descriptor may mean something else
    // later.
    std::string p = resolve(dirfd, path);
    // The mutex is not recursive: code that holds it must not open a file by name, or the call
    // would come back here and block.
    const std::lock_guard lock(recordMutex());
    records().push_back(std::move(p));
}

template <typename F> F real(const char *name)
{
    // RTLD_NEXT skips this definition and finds the one after it; calling the function by name
    // would recurse endlessly.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool needsMode(int flags)
{
    // O_TMPFILE contains the bits of O_DIRECTORY, so the whole value has to match. A test for any
    // common bit would also catch plain folder opens and read a mode that was not passed.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

// The interposed functions: every way glibc offers to open a file by name.
extern "C" {

using OpenFn = int (*)(const char *, int, ...);
using OpenAtFn = int (*)(int, const char *, int, ...);
using Open2Fn = int (*)(const char *, int);
using OpenAt2Fn = int (*)(int, const char *, int);
using FopenFn = FILE *(*)(const char *, const char *);
using FreopenFn = FILE *(*)(const char *, const char *, FILE *);

// The mode argument is there only when the flags create a file.
#define CORVANE_MODE_ARG(flags)                                                                              \
    mode_t mode = 0;                                                                                         \
    if (needsMode(flags)) {                                                                                  \
        va_list args;                                                                                        \
        va_start(args, flags);                                                                               \
        mode = va_arg(args, mode_t);                                                                         \
        va_end(args);                                                                                        \
    }

// The path is recorded before the call, so failed attempts count too. When no file is created,
// mode is passed on as 0 and ignored. The real function is looked up once and kept.
int open(const char *path, int flags, ...)
{
    CORVANE_MODE_ARG(flags)
    record(AT_FDCWD, path);
    static const auto next = real<OpenFn>("open");
    return next(path, flags, mode);
}
int open64(const char *path, int flags, ...)
{
    CORVANE_MODE_ARG(flags)
    record(AT_FDCWD, path);
    static const auto next = real<OpenFn>("open64");
    return next(path, flags, mode);
}
// The descriptor goes to record as well, so a relative path is listed under the right folder.
int openat(int dirfd, const char *path, int flags, ...)
{
    CORVANE_MODE_ARG(flags)
    record(dirfd, path);
    static const auto next = real<OpenAtFn>("openat");
    return next(dirfd, path, flags, mode);
}
int openat64(int dirfd, const char *path, int flags, ...)
{
    CORVANE_MODE_ARG(flags)
    record(dirfd, path);
    static const auto next = real<OpenAtFn>("openat64");
    return next(dirfd, path, flags, mode);
}

// The fortified forms that _FORTIFY_SOURCE builds call.
int __open_2(const char *path, int flags)
{
    // These forms take no mode, so there is no argument to fetch.
    record(AT_FDCWD, path);
    static const auto next = real<Open2Fn>("__open_2");
    return next(path, flags);
}
int __open64_2(const char *path, int flags)
{
    record(AT_FDCWD, path);
    static const auto next = real<Open2Fn>("__open64_2");
    return next(path, flags);
}
int __openat_2(int dirfd, const char *path, int flags)
{
    record(dirfd, path);
    static const auto next = real<OpenAt2Fn>("__openat_2");
    return next(dirfd, path, flags);
}
int __openat64_2(int dirfd, const char *path, int flags)
{
    record(dirfd, path);
    static const auto next = real<OpenAt2Fn>("__openat64_2");
    return next(dirfd, path, flags);
}

// Needed besides open, because glibc's fopen opens the file internally without calling the
// exported open.
FILE *fopen(const char *path, const char *mode)
{
    record(AT_FDCWD, path);
    static const auto next = real<FopenFn>("fopen");
    return next(path, mode);
}
FILE *fopen64(const char *path, const char *mode)
{
    record(AT_FDCWD, path);
    static const auto next = real<FopenFn>("fopen64");
    return next(path, mode);
}
FILE *freopen(const char *path, const char *mode, FILE *stream)
{
    // A null path asks for a new mode on the same stream and names no file, so there is nothing to
    // record.
    if (path != nullptr)
        record(AT_FDCWD, path);
    static const auto next = real<FreopenFn>("freopen");
    return next(path, mode, stream);
}
FILE *freopen64(const char *path, const char *mode, FILE *stream)
{
    if (path != nullptr)
        record(AT_FDCWD, path);
    static const auto next = real<FreopenFn>("freopen64");
    return next(path, mode, stream);
}

} // extern "C"

namespace testsupport {

OpenWatch::OpenWatch()
{
    const std::lock_guard lock(recordMutex());
    // With 5 paths already listed, this watch reports from index 5 on. The earlier ones stay for
    // watches that began before it.
    m_first = records().size();
    g_watching.fetch_add(1, std::memory_order_release);
}

OpenWatch::~OpenWatch()
{
    g_watching.fetch_sub(1, std::memory_order_release);
}

// Tells whether calls really reach the functions above, without which an empty opened() would
// prove nothing. A watch alive at the time also records the probe's own path.
bool OpenWatch::interposed()
{
    // Opening through Qt goes through one of the functions above when they are in effect.
    g_seen.store(false);
    QFile probe(QStringLiteral("/proc/self/stat"));
    (void)probe.open(QIODevice::ReadOnly);
    return g_seen.load();
}

// Paths come in the order recorded, repeats included. cleanPath tidies "." and ".." in the text
// only and does not follow symbolic links.
QStringList OpenWatch::opened() const
{
    QStringList paths;
    const std::lock_guard lock(recordMutex());
    for (std::size_t i = m_first; i < records().size(); ++i)
        paths.append(QDir::cleanPath(QString::fromStdString(records()[i])));
    return paths;
}

QStringList OpenWatch::openedOutside(const QString &folder, const QStringList &allowed) const
{
    const auto under = [](const QString &path, const QString &dir) {
        const QString d = QDir::cleanPath(QDir(dir).absolutePath());
        // The added slash keeps /tmp/ab/x from counting as under /tmp/a. The equality lets an
        // allowed entry be a single file as well as a folder.
        return path == d || path.startsWith(d + QLatin1Char('/'));
    };
    QStringList outside;
    for (const QString &path : opened()) {
        if (under(path, folder))
            continue;
        if (std::any_of(allowed.begin(), allowed.end(), [&](const QString &a) { return under(path, a); }))
            continue;
        outside.append(path);
    }
    return outside;
}

} // namespace testsupport
