#pragma once
// Waiting and screenshot helpers for the end-to-end tests, which run the real app with the
// real web engine under a virtual display.

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace e2e {

// Keeps the event loop running (no sleeps between rounds) until the condition holds or the
// time is up: Chromium hops to the GUI thread many times per page, and sleeps would add up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000, int pollMs = 5);

// Runs the event loop for a while, for things that must not happen.
void settle(int ms);

// Where screenshots go: $CORVANE_TEST_ARTIFACTS, or the temporary folder when it is unset.
[[nodiscard]] QString artifactPath(const QString &fileName);

// Whether an image is one colour all over (nothing painted yet).
[[nodiscard]] bool isBlank(const QImage &image);

// Grabs the window until the grab is not blank (or the time is up) and saves it; answers the
// saved path, or the empty text when nothing painted or the file could not be written.
QString saveScreenshot(QWidget *window, const QString &fileName, int timeoutMs = 3000);

} // namespace e2e
