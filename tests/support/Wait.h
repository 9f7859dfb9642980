#pragma once
// Runs the event loop until a condition holds or the time is up; for tests only. The loop
// really runs between checks (QTest::qWait sleeps between rounds, which makes QtWebEngine's
// page loads take seconds instead of milliseconds).

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace testsupport {

inline bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000, int pollMs = 5)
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

// Lets queued work run for a while (to show that something does not happen).
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace testsupport
