/*
 * Runs the content server as a child process and learns about it through its output: standard
 * output yields the port, standard error the request log. start() must succeed before the base
 * addresses are useful, since the port is 0 until then. Unfinished log lines are kept between
 * calls, and stop() does nothing when the process is not running.
 */
#include "ContentServerProcess.h"

#include "E2eSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace e2e {

ContentServerProcess::ContentServerProcess()
{
    m_process.setProgram(QStringLiteral(CORVANE_BINARY_DIR "/tools/content-server/content-server"));
    m_process.setArguments({QStringLiteral("--root"), QStringLiteral(CORVANE_SOURCE_DIR "/sample-content"),
                            QStringLiteral("--generated"),
                            QStringLiteral(CORVANE_BINARY_DIR "/sample-content"), QStringLiteral("--port"),
                            QStringLiteral("0")});
}

ContentServerProcess::~ContentServerProcess()
{
    stop();
}

bool ContentServerProcess::start(int timeoutMs)
{
    if (!QFileInfo(m_process.program()).isExecutable()) {
        m_error =
            QStringLiteral("no content server at %1: build the whole project first").arg(m_process.program());
        return false;
    }
    m_process.start();
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch match;
    const bool up = waitUntil(
        [&] {
            // Output can arrive in pieces, so it is gathered and matched as a whole. An early exit
            // also ends the wait, which is why the match is checked again afterwards.
            m_stdout += m_process.readAllStandardOutput();
            match = listening.match(QString::fromUtf8(m_stdout));
            return match.hasMatch() || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!up || !match.hasMatch()) {
        m_error = QStringLiteral("content server did not start: %1")
                      .arg(QString::fromUtf8(m_process.readAllStandardError()));
        stop();
        return false;
    }
    m_port = quint16(match.captured(1).toUInt());
    return true;
}

void ContentServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // A process still running three seconds after the request to quit is killed, and the second
    // wait collects its exit.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QUrl ContentServerProcess::mainBase() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QUrl ContentServerProcess::secondBase() const
{
    return QUrl(QStringLiteral("http://localhost:%1").arg(m_port));
}

void ContentServerProcess::readLog()
{
    m_stderr += m_process.readAllStandardError();
    qsizetype end = 0;
    // Only complete lines move to the log: "GET /a 200 5\nGET /b" adds one entry and leaves "GET
    // /b" until its newline arrives.
    while ((end = m_stderr.indexOf('\n')) >= 0) {
        m_log << QString::fromUtf8(m_stderr.left(end));
        m_stderr.remove(0, end + 1);
    }
}

QStringList ContentServerProcess::log()
{
    readLog();
    return m_log;
}

int ContentServerProcess::requestCount(const QString &targetPrefix)
{
    readLog();
    int count = 0;
    for (const QString &line : std::as_const(m_log)) {
        const QStringList parts = line.split(u' ');
        // In "GET /news?club=4 200 512" part 1 is the target, so the prefix "/news" adds 1; a line
        // with fewer than two parts adds 0.
        count += parts.size() >= 2 && parts.at(1).startsWith(targetPrefix);
    }
    return count;
}

} // namespace e2e
