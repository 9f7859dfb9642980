#pragma once
// Waiting and page helpers for the web view tests.

#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

class QWebEnginePage;
class QWebEngineView;

// Polls the event loop until the condition holds or five seconds pass.
#define WAIT_UNTIL(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, 5000)) << "timed out: " #cond

namespace webtests {

// Runs a script in the page and answers its result (invalid on a time-out).
QVariant runScript(QWebEnginePage *page, const QString &code);
// Clicks the middle of the element with the given id with the left mouse button.
void clickElement(QWebEngineView *view, const QString &id);
// Runs the event loop for a while: for things that must not happen.
void settle(int ms = 400);

} // namespace webtests
