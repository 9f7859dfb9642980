/*
 * Captures what the app has painted and sends it key presses through the X display.
 * saveScreenshot() grabs inside waitUntil(), which keeps the event loop turning so that painting
 * can happen, rejects grabs that isBlank() finds empty and writes to the path from artifactPath().
 */
#include "E2eSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QProcess>
#include <QTimer>
#include <QWidget>

namespace e2e {

void settle(int ms)
{
    testsupport::spin(ms);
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
    // In this format each pixel is one 32-bit QRgb, which the scan-line cast below relies on; the
    // null check above guarantees that pixel (0, 0) exists.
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
    if (!waitUntil(
            [&] {
                shot = window->grab().toImage();
                return !isBlank(shot);
            },
            timeoutMs, 20))
        return {};
    const QString path = artifactPath(fileName);
    return shot.save(path) ? path : QString();
}

QString pressKeyOnTheDisplay(const QString &keysym)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("no X display");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keysym});
    // This blocks without running the app's event loop, so the app handles the key only once the
    // caller turns the loop again. A program that failed to start also gives false here.
    if (!xdotool.waitForFinished(10000))
        return QStringLiteral("xdotool did not run (scripts/setup installs it): ") + xdotool.errorString();
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0)
        return QStringLiteral("xdotool failed: ") + QString::fromLocal8Bit(xdotool.readAllStandardError());
    return {};
}

} // namespace e2e
