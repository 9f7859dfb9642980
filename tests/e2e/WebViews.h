#pragma once
// The engine's own view behind a StageWebView, for the end-to-end tests that look into pages.

#include "platform/web/StageWebView.h"
#include "platform/web/WebViewBackend.h"

#include <QWebEngineView>

namespace e2e {

// nullptr when there is no view or it is not the web engine's (the engine's module is missing).
inline QWebEngineView *webEngineView(const platform::web::StageWebView *view)
{
    return view && view->backend() ? qobject_cast<QWebEngineView *>(view->backend()->nativeView()) : nullptr;
}

} // namespace e2e
