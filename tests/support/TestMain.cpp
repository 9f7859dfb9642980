// Runs GoogleTest inside the application that the test program's libraries need: a
// QCoreApplication for the core and network layers, a QGuiApplication or QApplication once Gui or
// Widgets are linked, and the web engine's start-up once the web layer is. A header is reachable
// only when its library is linked, so the program's links decide; each program compiles this file.
#if __has_include("platform/web/WebStartup.h")
#include "platform/web/WebStartup.h"
#define CORVANE_TEST_WEB 1
#endif

#if __has_include(<QApplication>)
#include <QApplication>
using TestApplication = QApplication;
#elif __has_include(<QGuiApplication>)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    // Tests never touch the user's real settings or runtime folder.
    const QString runtime = QDir::temp().filePath(QStringLiteral("corvane-tests-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);

    // Listing the tests (CTest's discovery) needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

#ifdef CORVANE_TEST_WEB
    // Chromium refuses to run as root with its sandbox; a user's run keeps it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
#endif

    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
