#pragma once
// The demo content server (tools/content-server) run as a child process on a free loopback
// port, serving sample-content/; keeps its request log so tests can count what reached it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace e2e {

class ContentServerProcess {
public:
    ContentServerProcess();
    // Stops the process it started, by its own handle.
    ~ContentServerProcess();
    ContentServerProcess(const ContentServerProcess &) = delete;
    ContentServerProcess &operator=(const ContentServerProcess &) = delete;

    // Starts it and waits for its "listening on" line; false (with error()) when it does not come.
    [[nodiscard]] bool start(int timeoutMs = 10000);
    void stop();

    [[nodiscard]] quint16 port() const { return m_port; }
    // http://127.0.0.1:PORT and http://localhost:PORT: the app talks to two host names.
    [[nodiscard]] QUrl mainBase() const;
    [[nodiscard]] QUrl secondBase() const;
    [[nodiscard]] const QString &error() const { return m_error; }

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
    QString m_error;
};

} // namespace e2e
