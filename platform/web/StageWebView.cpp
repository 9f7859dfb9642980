/*
 * Lays a backend from the factory over a window and turns its signals into dispatched events.
 * Stage and viewport are remembered here, and setting either one runs place(), which converts them
 * into the backend's logical geometry. An address is checked before the backend gets it and stays
 * pending until a load ends. With no backend, whether none was made or dispose() ran, calls do
 * nothing and answer false or empty values.
 */
#include "platform/web/StageWebView.h"

#include "platform/web/WebLog.h"

#include "platform/web/WebAddress.h"
#include "platform/web/WebViewBackend.h"

#include <QtMath>

#include <utility>

namespace platform::web {

QRect toLogicalRect(const QRect &devicePixels, qreal devicePixelRatio)
{
    if (devicePixels.isEmpty() || devicePixelRatio <= 0)
        return {};
    const int left = qRound(devicePixels.x() / devicePixelRatio);
    const int top = qRound(devicePixels.y() / devicePixelRatio);
    // Width comes from the rounded edges, not from rounding the width itself. At ratio 1.5,
    // neighbours at x 0 and x 100, each 100 wide, become 0 to 67 and 67 to 133: widths 67 and 66,
    // with no gap or overlap.
    const int right = qRound((devicePixels.x() + devicePixels.width()) / devicePixelRatio);
    const int bottom = qRound((devicePixels.y() + devicePixels.height()) / devicePixelRatio);
    return {left, top, right - left, bottom - top};
}

StageWebView::StageWebView(WebViewFactory &factory)
{
    if (!factory.isSupported())
        return;
    m_backend = factory.create();
    if (!m_backend)
        return;
    WebViewBackend *backend = m_backend.get();
    // The backend is also the context object, so these lambdas, which capture this, cannot outlive
    // it.
    QObject::connect(backend, &WebViewBackend::urlChanged, backend, [this] { onUrlChanged(); });
    QObject::connect(backend, &WebViewBackend::loadFinished, backend,
                     [this](bool ok) { onLoadFinished(ok); });
}

StageWebView::~StageWebView()
{
    dispose();
}

bool StageWebView::isSupported(const WebViewFactory *factory)
{
    return factory && factory->isSupported();
}

void StageWebView::setStage(QWidget *window)
{
    if (!m_backend)
        return;
    m_stage = window ? window->window() : nullptr;
    m_backend->setWindow(m_stage);
    place();
}

void StageWebView::setViewPort(const QRect &devicePixels)
{
    if (!m_backend)
        return;
    m_viewPort = devicePixels.isEmpty() ? QRect() : devicePixels;
    place();
}

void StageWebView::place()
{
    // The stage is a QPointer: once its window is destroyed it reads as null, and the backend gets
    // an empty rectangle.
    const qreal ratio = m_stage ? m_stage->devicePixelRatioF() : 1.0;
    m_backend->setGeometry(m_stage ? toLogicalRect(m_viewPort, ratio) : QRect());
}

bool StageWebView::loadURL(const QString &url)
{
    if (!m_backend)
        return false;
    const QUrl address = webAddressFromText(url);
    if (!isSafeWebAddress(address)) {
        // Only the scheme: the rest of a refused address may be a whole script or document.
        qCWarning(lcWeb).noquote() << "refused to load an address of scheme" << address.scheme();
        return false;
    }
    // Recorded before load(), so that a backend that reports the end from within the call finds
    // the address to clear.
    m_requested = address;
    m_backend->load(address);
    return true;
}

QString StageWebView::location() const
{
    return m_backend ? m_backend->url().toString(QUrl::FullyEncoded) : QString();
}

QString StageWebView::requestedLocation() const
{
    return m_requested.isEmpty() ? location() : m_requested.toString(QUrl::FullyEncoded);
}

void StageWebView::historyBack()
{
    if (m_backend)
        m_backend->back();
}

void StageWebView::historyForward()
{
    if (m_backend)
        m_backend->forward();
}

bool StageWebView::isHistoryBackEnabled() const
{
    return m_backend && m_backend->canGoBack();
}

bool StageWebView::isHistoryForwardEnabled() const
{
    return m_backend && m_backend->canGoForward();
}

void StageWebView::onUrlChanged()
{
    // A count, not a flag: a listener may cause another backend signal, and the inner one's end (2
    // back to 1) must not make the outer one look finished.
    ++m_inBackendSignal;
    dispatchEvent(LocationChangeEvent());
    --m_inBackendSignal;
}

// The pending address is taken before listeners run, so a loadURL() made by one of them is not
// wiped here afterwards.
void StageWebView::onLoadFinished(bool ok)
{
    // The engine runs one load at a time: a new one takes over the pending one, and the end of
    // any load ends ours.
    const QUrl requested = std::exchange(m_requested, QUrl());
    if (!ok) {
        QUrl failed = requested;
        if (failed.isEmpty() && m_backend)
            failed = m_backend->url();
        // Never a query; of an address that is not a web address (about:blank, say) only the
        // scheme, since the rest may be a whole document.
        if (isSafeWebAddress(failed))
            qCWarning(lcWeb).noquote()
                << "page failed to load:"
                << failed.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        else if (!failed.scheme().isEmpty())
            qCWarning(lcWeb).noquote() << "page failed to load at an address of scheme" << failed.scheme();
        else
            qCWarning(lcWeb) << "page failed to load";
    }
    ++m_inBackendSignal;
    if (ok)
        dispatchEvent(CompleteEvent());
    else
        dispatchEvent(LoadErrorEvent());
    --m_inBackendSignal;
}

void StageWebView::dispose()
{
    if (!m_backend)
        return;
    // Released first, so that isDisposed() already holds and a repeated call returns early.
    WebViewBackend *backend = m_backend.release();
    // Cut before the view is hidden and taken off, so that signals from those steps or from a
    // deferred deletion no longer reach this object.
    QObject::disconnect(backend, nullptr, nullptr, nullptr);
    backend->setGeometry(QRect());
    backend->setWindow(nullptr);
    // From inside the backend's own signal, deleting it now would pull the emitter from under Qt.
    if (m_inBackendSignal > 0)
        backend->deleteLater();
    else
        delete backend;
    m_stage = nullptr;
    m_viewPort = QRect();
    m_requested.clear();
}

} // namespace platform::web
