// The corvane program itself, started as a process against the demo content server: it applies
// the club configuration without loading the web or audio engine (their modules come with the
// first page or sound) and without starting any web engine process.
#include "E2eSupport.h"
#include "support/ContentServerProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs the built corvane program as a child process in a throwaway home, with its two base
// addresses pointing at a local content server, and judges it from outside. The fixture prepares
// the environment and program path but leaves the start to each test, since a process takes its
// environment when it starts. The tests then combine what the program prints, what the server was
// asked for, and what /proc tells about its mapped files and child processes.
class ProcessStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        ASSERT_TRUE(home.isValid());
        const QDir root(home.path());
        root.mkpath(QStringLiteral("runtime"));
        // Owner-only access is what the XDG specification demands of a runtime directory; the
        // directory must exist before its permissions can be set.
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Starts from the inherited environment, so variables such as DISPLAY still reach the app;
        // each insert replaces an inherited value of the same name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("CORVANE_MAIN_BASE"), server.mainBase().toString());
        env.insert(QStringLiteral("CORVANE_SECOND_BASE"), server.secondBase().toString());
        app.setProcessEnvironment(env);
        app.setProgram(QStringLiteral(CORVANE_BINARY_DIR "/corvane"));
    }

    void TearDown() override
    {
        // A test that failed midway or left the app running ends here; one that was skipped or saw
        // the app exit has nothing to kill.
        if (app.state() != QProcess::NotRunning) {
            app.kill(); // by its own process id
            app.waitForFinished(5000);
        }
    }

    void setProbe(const QString &value)
    {
        // Reads back the environment already set, so earlier changes survive. It has to be called
        // before the start to have an effect.
        QProcessEnvironment env = app.processEnvironment();
        env.insert(QStringLiteral("CORVANE_STARTUP_PROBE"), value);
        app.setProcessEnvironment(env);
    }

    // The shared libraries the process has mapped, by file name.
    [[nodiscard]] QStringList mappedLibraries() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            // The path ends the line, so "/usr/lib/libQt6Core.so.6" yields "libQt6Core.so.6".
            // Anonymous mappings have no slash and drop out.
            const qsizetype slash = line.lastIndexOf('/');
            if (slash >= 0 && line.contains(".so"))
                names << QString::fromUtf8(line.mid(slash + 1));
        }
        // One library is usually mapped in several segments, each with its own line.
        names.removeDuplicates();
        return names;
    }

    // Processes whose parent is the app.
    [[nodiscard]] int children() const
    {
        int count = 0;
        const QString parent = QString::number(app.processId());
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &pid : entries) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // Skips entries that are not processes, and processes that ended after the listing.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The name in parentheses may itself hold spaces or ")", so fields are counted from
            // the last one: "42 (a b) S 7 ..." leaves "S 7 ...", where index 1 is the parent, 7.
            const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
            count += rest.size() > 1 && QString::fromLatin1(rest.at(1)) == parent;
        }
        return count;
    }

    // Members are destroyed in reverse order: the process goes before its home folder and the
    // server it talks to.
    testsupport::ContentServerProcess server;
    QTemporaryDir home;
    QProcess app;
};

// On the offscreen platform and under the X display: there a share context made at start would
// load the OpenGL driver, which the first screen does not use.
class ProcessStartOn : public ProcessStart, public ::testing::WithParamInterface<const char *> {};

TEST_P(ProcessStartOn, AppliesTheConfigurationWithoutLoadingTheWebOrAudioEngine)
{
    const QString platform = QString::fromLatin1(GetParam());
    if (platform == u"xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display";
    QProcessEnvironment env = app.processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    app.setProcessEnvironment(env);
    setProbe(QStringLiteral("1"));
    app.start();
    QByteArray out;
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
            // Output can arrive in pieces, so it is gathered until the whole line is there. An
            // early exit also ends the wait, and the state check after it then fails with the
            // error output.
            out += app.readAllStandardOutput();
            return out.contains("corvane: configuration applied\n") || app.state() == QProcess::NotRunning;
        },
        20000))
        << app.readAllStandardError().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAllStandardError().toStdString();
    EXPECT_EQ(server.requestCount(QStringLiteral("/fanlane/clubconfig.php")), 1);

    const QStringList libraries = mappedLibraries();
    // An unreadable maps file gives an empty list, with which every absence check below would
    // pass; a library the app must have rules that out.
    ASSERT_FALSE(libraries.filter(QStringLiteral("libQt6Widgets.so")).isEmpty()) << "the maps were read";
    for (const char *engine :
         {"libQt6WebEngine", "libQt6Multimedia", "libQt6Quick", "libQt6Qml", "corvane_webengine",
          "corvane_multimedia", "libgst", "libGLX_mesa", "_dri.so", "libLLVM"}) {
        EXPECT_TRUE(libraries.filter(QLatin1String(engine)).isEmpty())
            << engine << " is loaded: " << libraries.filter(QLatin1String(engine)).join(u' ').toStdString();
    }
    EXPECT_EQ(children(), 0) << "no web engine process before the first page";
}

INSTANTIATE_TEST_SUITE_P(Platforms, ProcessStartOn, ::testing::Values("offscreen", "xcb"));

TEST_F(ProcessStart, TheProbeCanEndTheRunOnceTheConfigurationIsApplied)
{
    setProbe(QStringLiteral("exit"));
    app.start();
    ASSERT_TRUE(app.waitForFinished(20000)) << "still running";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    // Compares the whole output, so any extra line on stdout fails too.
    EXPECT_EQ(app.readAllStandardOutput(), QByteArray("corvane: configuration applied\n"));
}

TEST_F(ProcessStart, WithoutTheProbeTheAppPrintsNothing)
{
    app.start();
    ASSERT_TRUE(e2e::waitUntil(
        [&] { return server.requestCount(QStringLiteral("/fanlane/clubconfig.php")) == 1; }, 20000));
    // The request shows only that the app has asked for its configuration; the pause leaves time
    // for a late line to appear.
    e2e::settle(500);
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_TRUE(app.readAllStandardOutput().isEmpty());
}

} // namespace
