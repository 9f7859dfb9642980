#pragma once
// QtWebEngine lives in a library of its own, corvane_webengine, loaded with the first web view:
// neither the app nor its start-up loads or relocates it before a page is shown. The module
// answers the factory it makes views with; ModuleWebViewFactory loads it.

#include "platform/web/WebViewBackend.h"

#include <QString>
#include <QtPlugin>

namespace platform::web {

class WebEngineModule {
public:
    WebEngineModule() = default;
    virtual ~WebEngineModule() = default;
    WebEngineModule(const WebEngineModule &) = delete;
    WebEngineModule &operator=(const WebEngineModule &) = delete;

    [[nodiscard]] virtual WebViewFactory &factory() = 0;
};

// The default factory: loads the module on the first create(). Without it every view is a plain
// notice in the page's place (and a warning in the log), never a crash.
class ModuleWebViewFactory final : public WebViewFactory {
public:
    static inline const QString DefaultModule = QStringLiteral("corvane_webengine");
    static inline const QString UnavailableText =
        QStringLiteral("Web pages cannot be shown: the web view library is missing.");

    explicit ModuleWebViewFactory(QString moduleName = DefaultModule) : m_moduleName(std::move(moduleName)) {}

    // Loads nothing: a view can always be made, if only the notice.
    [[nodiscard]] bool isSupported() const override { return true; }
    [[nodiscard]] std::unique_ptr<WebViewBackend> create() override;

    // Whether the module was loaded (by the first create()).
    [[nodiscard]] bool isLoaded() const { return m_factory != nullptr; }

private:
    QString m_moduleName;
    WebViewFactory *m_factory = nullptr;
    bool m_tried = false;
};

} // namespace platform::web

#define CorvaneWebEngineModule_iid "org.corvane.platform.WebEngineModule/1.0"
Q_DECLARE_INTERFACE(platform::web::WebEngineModule, CorvaneWebEngineModule_iid)
