/*
 * Runs the content server as a child process and reads its two output streams for different ends.
 * Standard output gives the address, which start() waits for and the url methods build on.
 * Standard error is the request log, which readLog() splits into lines whenever log() or
 * requestCount() asks. The destructor stops the process through stop().
 */
#include "support/ContentServerProcess.h"

#include "support/Wait.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace testsupport {

QString ContentServerProcess::binary()
{
    return QStringLiteral(CORVANE_BINARY_DIR "/tools/content-server/content-server");
}

QString ContentServerProcess::sampleRoot()
{
    return QStringLiteral(CORVANE_SOURCE_DIR "/sample-content");
}

QString ContentServerProcess::generatedRoot()
{
    return QStringLiteral(CORVANE_BINARY_DIR "/sample-content");
}

ContentServerProcess::~ContentServerProcess()
{
    stop();
}

bool ContentServerProcess::start(int timeoutMs)
{
    return start(sampleRoot(), {QStringLiteral("--generated"), generatedRoot()}, timeoutMs);
}

bool ContentServerProcess::start(const QString &root, const QStringList &extraArguments, int timeoutMs)
{
    if (!QFileInfo(binary()).isExecutable()) {
        m_error = QStringLiteral("no content server at %1: build the whole project first").arg(binary());
        return false;
    }
    // Port 0 lets the system pick a free port, so the real one is known only from the printed
    // address.
    m_process.start(
        binary(), QStringList{QStringLiteral("--root"), root, QStringLiteral("--port"), QStringLiteral("0")} +
                      extraArguments);
    static const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)\n"));
    QRegularExpressionMatch match;
    const bool up = waitFor(
        [&] {
            m_stdout += m_process.readAllStandardOutput();
            match = listening.match(QString::fromUtf8(m_stdout));
            // Also ends the wait when the process exits or fails to launch, so the match has to be
            // checked again below.
            return match.hasMatch() || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!up || !match.hasMatch()) {
        readLog();
        // m_log holds the complete lines and m_stderr the unfinished rest, so together they give
        // all that was read.
        m_error = QStringLiteral("content server did not start: %1")
                      .arg(m_log.join(u'\n') + QString::fromUtf8(m_stderr));
        stop();
        return false;
    }
    m_mainBase = QUrl(match.captured(1));
    m_port = quint16(m_mainBase.port());
    return m_port != 0;
}

void ContentServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the process to exit first and kills it only if it is still running after three seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QUrl ContentServerProcess::mainBase() const
{
    return m_mainBase;
}

QUrl ContentServerProcess::secondBase() const
{
    return QUrl(QStringLiteral("http://localhost:%1").arg(m_port));
}

QUrl ContentServerProcess::url(const QString &target) const
{
    // Joined as text so that the ? in a target still starts the query.
    return QUrl(mainBase().toString() + target);
}

void ContentServerProcess::readLog()
{
    m_stderr += m_process.readAllStandardError();
    qsizetype end = 0;
    // Text after the last newline stays in m_stderr until the rest of its line arrives: "GET /a
    // 200 5\nGET /b" logs one line and keeps "GET /b".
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
        // The second word is the request target. The match is by prefix, so "/a.php" also counts
        // "/a.php?x=1".
        count += parts.size() >= 2 && parts.at(1).startsWith(targetPrefix);
    }
    return count;
}

} // namespace testsupport
