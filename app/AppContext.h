#pragma once
// What the app's screens and services are made with: the settings, the platform services,
// passed in so that tests can give fakes, and the app-wide state that the application owns for
// the run (each test makes its own).

#include "AppSettings.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "services/ServiceContext.h"

namespace platform::rpc {
class NetworkAccess;
}
namespace platform::web {
class SystemBrowser;
class WebViewFactory;
} // namespace platform::web
namespace platform::extensions {
class Adverts;
class Analytics;
class LaunchEvents;
class PushService;
class RatePrompt;
} // namespace platform::extensions
namespace platform::media {
class AudioBackend;
}
namespace platform::ui {
class ImageCache;
}

struct AppContext {
    AppSettings settings;
    platform::rpc::NetworkAccess *network = nullptr;
    platform::web::SystemBrowser *browser = nullptr;
    platform::extensions::Analytics *analytics = nullptr;
    // Pictures of list rows, shared by every screen; made with `network`.
    platform::ui::ImageCache *images = nullptr;
    // Podcast audio; without one, episodes show but play nothing.
    platform::media::AudioBackend *audio = nullptr;
    // The in-app web views of the story, forum and match-day screens; without one they show none.
    platform::web::WebViewFactory *webViews = nullptr;
    // Either may be missing: the app then runs without adverts or without the rate prompt.
    platform::extensions::Adverts *adverts = nullptr;
    platform::extensions::RatePrompt *ratePrompt = nullptr;
    ClubConfig clubConfig;
    NewsRendererIconControl iconControl;
    // Push messages and launch events; without them the app runs without push.
    platform::extensions::PushService *push = nullptr;
    platform::extensions::LaunchEvents *launch = nullptr;

    [[nodiscard]] ServiceContext services() const
    {
        return {network, settings.mainBase, settings.secondBase};
    }
};
