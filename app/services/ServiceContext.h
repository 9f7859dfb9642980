#pragma once
// What every generated service is made with: the app's one network access and the content
// server's two base addresses.

#include <QUrl>

namespace platform::rpc {
class NetworkAccess;
}

struct ServiceContext {
    platform::rpc::NetworkAccess *network = nullptr;
    QUrl mainBase;
    QUrl secondBase;
};
