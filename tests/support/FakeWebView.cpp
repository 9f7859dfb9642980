/*
 * Records what is asked of a fake web view and lets a test drive its history and address, while
 * the factory tracks the backends it has handed out.
 */
#include "FakeWebView.h"

#include <algorithm>

namespace testsupport {

void FakeWebViewBackend::setGeometry(const QRect &logical)
{
    m_geometry = logical;
    m_placements.append(logical);
}

void FakeWebViewBackend::setHistory(bool canGoBack, bool canGoForward)
{
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
}

void FakeWebViewBackend::emitLocationChange(const QUrl &url)
{
    // Stored before the signal, so the new address is already in place when slots run.
    m_url = url;
    Q_EMIT urlChanged(url);
}

std::unique_ptr<platform::web::WebViewBackend> FakeWebViewFactory::create()
{
    if (!m_supported)
        return nullptr;
    auto backend = std::make_unique<FakeWebViewBackend>();
    m_created.append(backend.get());
    return backend;
}

int FakeWebViewFactory::liveCount() const
{
    // Entries do not own their backends and turn null once these are destroyed.
    return int(std::count_if(m_created.begin(), m_created.end(), [](const auto &p) { return !p.isNull(); }));
}

} // namespace testsupport
