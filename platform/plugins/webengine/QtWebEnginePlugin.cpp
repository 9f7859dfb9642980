// The module corvane_webengine: the web view over QtWebEngine, loaded with the first web view.
#include "platform/web/WebEngineModule.h"
#include "platform/webengine/QtWebEngineBackend.h"

#include <QObject>

namespace platform::web {

class QtWebEnginePlugin final : public QObject, public WebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CorvaneWebEngineModule_iid)
    Q_INTERFACES(platform::web::WebEngineModule)
public:
    [[nodiscard]] WebViewFactory &factory() override { return QtWebEngineFactory::instance(); }
};

} // namespace platform::web

#include "QtWebEnginePlugin.moc"
