#include "platform/web/WebEngineModule.h"

#include "platform/modules/Modules.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebStartup.h"

#include <QLabel>
#include <QPointer>

namespace platform::web {

namespace {

// Stands in the page's place when the web engine's library cannot be loaded: a notice where the
// page would be. It loads nothing and has no history.
class UnavailableWebView final : public WebViewBackend {
public:
    UnavailableWebView() : m_notice(new QLabel(ModuleWebViewFactory::UnavailableText))
    {
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setWordWrap(true);
        m_notice->hide();
    }
    ~UnavailableWebView() override { delete m_notice.data(); }

    void setWindow(QWidget *window) override
    {
        if (!m_notice)
            return;
        m_window = window;
        m_notice->setParent(window);
        place();
    }
    void setGeometry(const QRect &logical) override
    {
        m_geometry = logical;
        place();
    }
    // Fails, as an engine does, later: a screen waiting for the page must not wait for good.
    void load(const QUrl &) override
    {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT loadFinished(false); }, Qt::QueuedConnection);
    }
    [[nodiscard]] QUrl url() const override { return {}; }
    [[nodiscard]] bool canGoBack() const override { return false; }
    [[nodiscard]] bool canGoForward() const override { return false; }
    void back() override {}
    void forward() override {}
    [[nodiscard]] QWidget *nativeView() const override { return m_notice; }

private:
    void place()
    {
        if (!m_notice)
            return;
        if (m_window && !m_geometry.isEmpty()) {
            m_notice->setGeometry(m_geometry);
            m_notice->raise();
            m_notice->show();
        } else {
            m_notice->hide();
        }
    }

    QPointer<QLabel> m_notice;
    QPointer<QWidget> m_window;
    QRect m_geometry;
};

} // namespace

std::unique_ptr<WebViewBackend> ModuleWebViewFactory::create()
{
    if (!m_tried) {
        m_tried = true;
        shareGraphicsContexts(); // before the engine's library, whose start looks for it
        QString error;
        auto *module = qobject_cast<WebEngineModule *>(loadModule(m_moduleName, &error));
        if (module)
            m_factory = &module->factory();
        else if (error.isEmpty())
            qCWarning(lcWeb).noquote()
                << m_moduleName << "is not the web engine's module; no page can be shown";
        else
            qCWarning(lcWeb).noquote() << "no web view:" << error;
    }
    if (!m_factory)
        return std::make_unique<UnavailableWebView>();
    return m_factory->create();
}

} // namespace platform::web
