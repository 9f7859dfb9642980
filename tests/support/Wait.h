#pragma once
// Runs the event loop until a condition holds or the time is up; for tests only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace testsupport {

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Lets queued work run for a while (to show that something does not happen).
inline void spin(int ms)
{
    QTest::qWait(ms);
}

} // namespace testsupport
