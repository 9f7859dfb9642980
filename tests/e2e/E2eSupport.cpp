#include "E2eSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

// Chromium refuses to run as root with its sandbox; a user's run keeps it. Settled before
// main() makes the application, so before any view can start the engine.
const bool g_engineSettled = [] {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

} // namespace

namespace e2e {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(pollMs);
    loop.exec();
    return condition();
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString artifactPath(const QString &fileName)
{
    QString folder = qEnvironmentVariable("CORVANE_TEST_ARTIFACTS");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

QString saveScreenshot(QWidget *window, const QString &fileName, int timeoutMs)
{
    QImage shot;
    if (!waitUntil([&] {
            shot = window->grab().toImage();
            return !isBlank(shot);
        },
                   timeoutMs, 20))
        return {};
    const QString path = artifactPath(fileName);
    return shot.save(path) ? path : QString();
}

} // namespace e2e
