#pragma once
// Waiting and page helpers for the web view tests.

#include <QTest>
#include <QVariant>

#include <functional>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <gtest/gtest.h>

class QWebEnginePage;
class QWebEngineView;

// Runs the event loop until the condition holds or five seconds pass.
#define WAIT_UNTIL(cond) ASSERT_TRUE(webtests::waitUntil([&] { return bool(cond); })) << "timed out: " #cond

namespace webtests {

// Unlike QTest::qWaitFor, which sleeps between rounds of events, this keeps the loop running:
// Chromium hops to the GUI thread many times per navigation, and each sleep would add up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs a script in the page and answers its result (invalid on a time-out).
QVariant runScript(QWebEnginePage *page, const QString &code);
// Clicks the middle of the element with the given id with the left mouse button.
void clickElement(QWebEngineView *view, const QString &id);
// Runs the event loop for a while: for things that must not happen.
void settle(int ms = 400);

} // namespace webtests
