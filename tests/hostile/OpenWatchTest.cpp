// The open watch itself: what the hostile-content tests rely on to show that nothing of the
// user's was opened.
#include "support/OpenWatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using testsupport::OpenWatch;

TEST(OpenWatch, IsInEffectInThisProgram)
{
    EXPECT_TRUE(OpenWatch::interposed());
}

TEST(OpenWatch, SeesEveryWayOfOpeningAndOnlyWhileItLives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inside = dir.filePath(QStringLiteral("inside.txt"));
    {
        QFile f(inside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    (void)QFile(QStringLiteral("/etc/hostname")).open(QIODevice::ReadOnly); // before the watch

    OpenWatch watch;
    (void)QFile(inside).open(QIODevice::ReadOnly);
    if (FILE *f = std::fopen("/etc/hostname", "r"))
        std::fclose(f);
    const int dirFd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    const int fd = ::openat(dirFd, "inside.txt", O_RDONLY);
    if (fd >= 0)
        ::close(fd);
    ::close(dirFd);
    // From another thread too: decoders run off the GUI thread.
    QThread *worker =
        QThread::create([] { (void)QFile(QStringLiteral("/etc/passwd")).open(QIODevice::ReadOnly); });
    worker->start();
    worker->wait();
    delete worker;

    const QStringList opened = watch.opened();
    EXPECT_EQ(opened.count(inside), 2) << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(watch.openedOutside(dir.path()),
              (QStringList{QStringLiteral("/etc/hostname"), QStringLiteral("/etc/passwd")}));
    EXPECT_EQ(watch.openedOutside(dir.path(), {QStringLiteral("/etc")}), QStringList{});
}
