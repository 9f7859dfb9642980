#pragma once
// Waiting and screenshot helpers for the end-to-end tests, which run the real app with the
// real web engine under a virtual display.

#include "support/ContentServerProcess.h"
#include "support/Wait.h"
#include <QImage>
#include <QRgb>
#include <QString>

#include <functional>

class QWidget;

namespace e2e {

using testsupport::ContentServerProcess;
using testsupport::waitFor;
// The event-loop wait of every test program, under the name these tests use.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000, int pollMs = 5)
{
    return testsupport::waitFor(condition, timeoutMs, pollMs);
}

// Whether two colours differ by no more than the tolerance in each channel: a screenshot's
// pixels are compared this way, since anti-aliasing and scaling move them slightly.
[[nodiscard]] inline bool near(QRgb a, QRgb b, int tolerance = 6)
{
    const auto close = [tolerance](int x, int y) { return (x > y ? x - y : y - x) <= tolerance; };
    return close(qRed(a), qRed(b)) && close(qGreen(a), qGreen(b)) && close(qBlue(a), qBlue(b));
}

// Runs the event loop for a while, for things that must not happen.
void settle(int ms);

// Where screenshots go: $CORVANE_TEST_ARTIFACTS, or the temporary folder when it is unset.
[[nodiscard]] QString artifactPath(const QString &fileName);

// Whether an image is one colour all over (nothing painted yet).
[[nodiscard]] bool isBlank(const QImage &image);

// Grabs the window until the grab is not blank (or the time is up) and saves it; answers the
// saved path, or the empty text when nothing painted or the file could not be written.
QString saveScreenshot(QWidget *window, const QString &fileName, int timeoutMs = 3000);

// Presses and releases a key (an X keysym name such as "Escape") on the display's keyboard, as a
// person would: xdotool fakes it in the X server (XTEST), which sends it to the window that has the
// keyboard. Answers the empty text, or what went wrong.
[[nodiscard]] QString pressKeyOnTheDisplay(const QString &keysym);

} // namespace e2e
