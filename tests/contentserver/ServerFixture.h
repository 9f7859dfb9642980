#pragma once
// Runs the built content server as a child process on a free loopback port, and fetches from
// it over real HTTP, for the content-server tests.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;
    ~ServerProcess() { stop(); }

    static QString binary();
    static QString sampleRoot();
    // What the build writes beside the sample content (the podcast audio); served with it.
    static QString generatedRoot();

    // Starts the server on port 0 and reads its "listening on" line.
    [[nodiscard]] bool start(const QString &root, const QStringList &extraArguments = {});
    void stop();

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString mainBase() const { return m_mainBase; }
    [[nodiscard]] QString secondBase() const { return QStringLiteral("http://localhost:%1").arg(m_port); }
    [[nodiscard]] QProcess &process() { return m_process; }

    // False: the request log stays readable from process() instead of going to the test output.
    bool forwardLog = true;

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_mainBase;
};

struct HttpResult {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

// One request, waited for; a failed connection leaves the status 0.
HttpResult fetch(QNetworkAccessManager &manager, const QUrl &url, const QByteArray &verb = "GET",
                 const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QByteArray &body = {});

// The status code of a request sent byte for byte as given, so that nothing tidies the path.
int rawStatus(quint16 port, const QByteArray &target);

// A suite that shares one content server over the sample root and one network manager.
class ServedSampleSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new ServerProcess;
        ASSERT_TRUE(server->start(ServerProcess::sampleRoot())) << "content server did not start";
        manager = new QNetworkAccessManager;
    }
    static void TearDownTestSuite()
    {
        delete manager;
        delete server;
        manager = nullptr;
        server = nullptr;
    }

    static inline ServerProcess *server = nullptr;
    static inline QNetworkAccessManager *manager = nullptr;
};
