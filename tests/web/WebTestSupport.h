#pragma once
// Waiting and page helpers for the web view tests.

#include "support/Wait.h"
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

using testsupport::waitFor;
// The event-loop wait of every test program, under the name these tests use.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000, int pollMs = 5)
{
    return testsupport::waitFor(condition, timeoutMs, pollMs);
}

// Runs a script in the page and answers its result (invalid on a time-out).
QVariant runScript(QWebEnginePage *page, const QString &code);
// Clicks the middle of the element with the given id with the left mouse button.
void clickElement(QWebEngineView *view, const QString &id);
// Runs the event loop for a while: for things that must not happen.
void settle(int ms = 400);

} // namespace webtests
