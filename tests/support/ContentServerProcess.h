#pragma once
// The demo content server (tools/content-server) run as a child process on a free loopback port,
// for the tests and the benchmarks: over the sample content and what the build writes beside it,
// or over a folder of the test's own. Keeps its request log so that a test can count what reached it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace testsupport {

class ContentServerProcess {
public:
    ContentServerProcess() = default;
    // Stops the process it started, by its own handle.
    ~ContentServerProcess();
    ContentServerProcess(const ContentServerProcess &) = delete;
    ContentServerProcess &operator=(const ContentServerProcess &) = delete;

    [[nodiscard]] static QString binary();
    [[nodiscard]] static QString sampleRoot();
    // What the build writes beside the sample content (the podcast audio); served with it.
    [[nodiscard]] static QString generatedRoot();

    // Starts it over the sample content and waits for its "listening on" line; false (with
    // error()) when it does not come.
    [[nodiscard]] bool start(int timeoutMs = 10000);
    // The same over another folder, with more arguments (--host, --generated...).
    [[nodiscard]] bool start(const QString &root, const QStringList &extraArguments = {},
                             int timeoutMs = 10000);
    void stop();

    [[nodiscard]] quint16 port() const { return m_port; }
    // The address it printed (http://127.0.0.1:PORT unless --host said otherwise) and
    // http://localhost:PORT: the app talks to two host names.
    [[nodiscard]] QUrl mainBase() const;
    [[nodiscard]] QUrl secondBase() const;
    // An address on the main base: its path and query as a request target ("/a.php?x=1").
    [[nodiscard]] QUrl url(const QString &target) const;
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] QProcess &process() { return m_process; }

    // Log lines so far ("GET /path?query STATUS BYTES"), oldest first.
    [[nodiscard]] QStringList log();
    // Log lines whose request target starts with the given path and query.
    [[nodiscard]] int requestCount(const QString &targetPrefix);

private:
    void readLog();

    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QStringList m_log;
    quint16 m_port = 0;
    QUrl m_mainBase;
    QString m_error;
};

} // namespace testsupport
