#pragma once
// Fetches from the content server over real HTTP, for the content-server tests; the server runs
// as a child process (support/ContentServerProcess.h).

#include "support/ContentServerProcess.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

using testsupport::ContentServerProcess;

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
        server = new ContentServerProcess;
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        manager = new QNetworkAccessManager;
    }
    static void TearDownTestSuite()
    {
        delete manager;
        delete server;
        manager = nullptr;
        server = nullptr;
    }

    static inline ContentServerProcess *server = nullptr;
    static inline QNetworkAccessManager *manager = nullptr;
};
