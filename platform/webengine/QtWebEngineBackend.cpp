#include "platform/webengine/QtWebEngineBackend.h"

#include "platform/web/WebLog.h"

#include "platform/web/WebAddress.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineHistoryItem>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace platform::web {

namespace {

// A page that shows only http and https documents, opens no windows and asks the user nothing.
class SafeWebPage final : public QWebEnginePage {
public:
    SafeWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        QWebEngineSettings *s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        // Otherwise a tapped mailto: or custom-scheme link goes to QDesktopServices behind our back.
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                    setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        // An empty authenticator cancels: no credential prompt over the page.
        connect(this, &QWebEnginePage::authenticationRequired, this,
                [](const QUrl &, QAuthenticator *authenticator) { *authenticator = QAuthenticator(); });
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [](const QUrl &, QAuthenticator *authenticator, const QString &) {
                    *authenticator = QAuthenticator();
                });
        // target=_blank and window.open: a safe target replaces the page in this view; the request
        // is never opened in a page of its own, so no window appears.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
            const QUrl target = request.requestedUrl();
            if (!isSafeWebAddress(target))
                return;
            QMetaObject::invokeMethod(
                this, [this, target] { load(target); }, Qt::QueuedConnection);
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // Frames too: a refused frame stays empty rather than showing local or inline content.
        if (isSafeWebAddress(url))
            return true;
        qCWarning(lcWeb).noquote() << "refused a navigation to an address of scheme" << url.scheme();
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

    // The default dialogs are modal and run an event loop of their own over the page.
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        return false;
    }
    // The app keeps no log, and a page's console is the page's business.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }
    // No file picker: nothing local leaves the device through a page.
    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        return {};
    }
};

} // namespace

QtWebEngineBackend::QtWebEngineBackend(QWebEngineProfile *profile) : m_view(new QWebEngineView)
{
    auto *page = new SafeWebPage(profile, m_view);
    m_view->setPage(page);
    // A phone web view has no context menu; Qt's would offer "view source" and "save page".
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        // Chromium commits about:blank without asking acceptNavigationRequest: go back to the
        // page that was shown and never report it.
        if (!url.isEmpty() && !isSafeWebAddress(url)) {
            QMetaObject::invokeMethod(this, &QtWebEngineBackend::returnToLastPage, Qt::QueuedConnection);
            return;
        }
        m_lastPage = url;
        Q_EMIT urlChanged(url);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        // Only a page at a web address is complete (about:blank is left at once, above). A failure
        // is reported wherever it left the view: a first load redirected to a refused scheme
        // leaves no address at all, and a screen must not wait for it for good.
        if (!ok || (m_view && isSafeWebAddress(m_view->url())))
            Q_EMIT loadFinished(ok);
    });
}

QtWebEngineBackend::~QtWebEngineBackend()
{
    delete m_view.data();
}

void QtWebEngineBackend::returnToLastPage()
{
    if (!m_view || isSafeWebAddress(m_view->url()) || !m_lastPage.isValid())
        return;
    QWebEngineHistory *history = m_view->history();
    if (history->canGoBack() && history->backItem().url() == m_lastPage)
        history->back();
    else
        m_view->load(m_lastPage); // the unsafe entry replaced it
}

QWebEngineView *QtWebEngineBackend::view() const
{
    return m_view;
}

QWidget *QtWebEngineBackend::nativeView() const
{
    return m_view;
}

void QtWebEngineBackend::setWindow(QWidget *window)
{
    if (!m_view || m_window == window)
        return;
    m_window = window;
    m_view->setParent(window);
    applyPlacement();
}

void QtWebEngineBackend::setGeometry(const QRect &logical)
{
    m_geometry = logical;
    applyPlacement();
}

void QtWebEngineBackend::applyPlacement()
{
    if (!m_view)
        return;
    // Never shown without a window: a parentless shown widget would become a window of its own.
    if (m_window && !m_geometry.isEmpty()) {
        m_view->setGeometry(m_geometry);
        m_view->raise();
        m_view->show();
    } else {
        m_view->hide();
    }
}

void QtWebEngineBackend::load(const QUrl &url)
{
    if (m_view)
        m_view->load(url);
}

QUrl QtWebEngineBackend::url() const
{
    return m_view ? m_view->url() : QUrl();
}

// An entry we stepped back off is no page to offer.
bool QtWebEngineBackend::canGoBack() const
{
    return m_view && m_view->history()->canGoBack() && isSafeWebAddress(m_view->history()->backItem().url());
}

bool QtWebEngineBackend::canGoForward() const
{
    return m_view && m_view->history()->canGoForward() &&
           isSafeWebAddress(m_view->history()->forwardItem().url());
}

void QtWebEngineBackend::back()
{
    if (canGoBack())
        m_view->back();
}

void QtWebEngineBackend::forward()
{
    if (canGoForward())
        m_view->forward();
}

std::unique_ptr<WebViewBackend> QtWebEngineFactory::create()
{
    return std::make_unique<QtWebEngineBackend>(profile());
}

QWebEngineProfile *QtWebEngineFactory::profile()
{
    if (!m_profile) {
        // Off the record: the app keeps no state of its own between runs. Owned by the application
        // so that it outlives every page and goes before Chromium shuts down.
        m_profile = new QWebEngineProfile(QCoreApplication::instance());
        QObject::connect(m_profile, &QWebEngineProfile::downloadRequested, m_profile,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });
    }
    return m_profile;
}

QtWebEngineFactory &QtWebEngineFactory::instance()
{
    static QtWebEngineFactory factory;
    return factory;
}

} // namespace platform::web
