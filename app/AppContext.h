#pragma once
// What the app's screens and services are made with: the settings and the platform services,
// passed in so that tests can give fakes.

#include "AppSettings.h"
#include "services/ServiceContext.h"

namespace platform::rpc {
class NetworkAccess;
}
namespace platform::web {
class SystemBrowser;
}
namespace platform::extensions {
class Analytics;
class LaunchEvents;
class PushService;
} // namespace platform::extensions

struct AppContext {
    AppSettings settings;
    platform::rpc::NetworkAccess *network = nullptr;
    platform::web::SystemBrowser *browser = nullptr;
    platform::extensions::Analytics *analytics = nullptr;
    // Push messages and launch events; without them the app runs without push.
    platform::extensions::PushService *push = nullptr;
    platform::extensions::LaunchEvents *launch = nullptr;

    [[nodiscard]] ServiceContext services() const { return {network, settings.mainBase, settings.secondBase}; }
};
