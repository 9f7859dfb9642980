#pragma once
// The in-app web view as screens use it: laid over the window at a rectangle in device pixels,
// hidden by clearing the rectangle, with history, "locationChange", "complete" and
// "loadError" events, and disposed of for good. Only http and https addresses are loaded.

#include "platform/events/EventDispatcher.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace platform::web {

class WebViewBackend;
class WebViewFactory;

// Device pixels to the window's logical pixels: each edge is rounded to the nearest logical
// pixel, so views that meet in device pixels still meet. An empty rectangle stays empty.
[[nodiscard]] QRect toLogicalRect(const QRect &devicePixels, qreal devicePixelRatio);

// The shown address changed (a load began, a link was followed, history moved).
class LocationChangeEvent final : public Event {
public:
    static inline const EventKey Type{"webLocationChange"};
    LocationChangeEvent() : Event(Type) {}
};

// A page finished loading.
class CompleteEvent final : public Event {
public:
    static inline const EventKey Type{"webComplete"};
    CompleteEvent() : Event(Type) {}
};

// A load ended without its page: a redirect to a refused address, an unreachable host, an HTTP
// error, whatever the engine counts as failed. The view shows what the engine left (the page
// before, an error page or nothing); a screen waiting for the page waits no longer.
class LoadErrorEvent final : public Event {
public:
    static inline const EventKey Type{"webLoadError"};
    LoadErrorEvent() : Event(Type) {}
};

class StageWebView : public EventDispatcher {
public:
    explicit StageWebView(WebViewFactory &factory);
    ~StageWebView() override;

    // Whether the factory can make a web view (none, no view); does not start the web engine.
    [[nodiscard]] static bool isSupported(const WebViewFactory *factory);

    // The window the view lies over (its top-level window is taken); nullptr takes it off.
    void setStage(QWidget *window);
    [[nodiscard]] QWidget *stage() const { return m_stage; }

    // In device pixels of the stage; an empty rectangle hides the view and reads back as QRect().
    void setViewPort(const QRect &devicePixels);
    [[nodiscard]] QRect viewPort() const { return m_viewPort; }

    // Refuses anything but an http or https address: nothing is loaded and false is answered.
    bool loadURL(const QString &url);
    // The shown address, fully encoded; empty before the first load and after dispose.
    [[nodiscard]] QString location() const;
    // The address last given to loadURL while its load has neither completed nor failed, else the
    // shown address; fully encoded. The engine keeps reporting the old address until the new page
    // arrives, so this is what the view is about to show.
    [[nodiscard]] QString requestedLocation() const;

    void historyBack();
    void historyForward();
    [[nodiscard]] bool isHistoryBackEnabled() const;
    [[nodiscard]] bool isHistoryForwardEnabled() const;

    // Destroys the native view at once; every later call does nothing. A listener of this view's
    // events may call it (the view goes at once, its memory with the next turn of the event loop);
    // a listener must not destroy the StageWebView itself.
    void dispose();
    [[nodiscard]] bool isDisposed() const { return !m_backend; }

    // The native view behind this one, for tests; nullptr once disposed.
    [[nodiscard]] WebViewBackend *backend() const { return m_backend.get(); }

private:
    void place();
    void onUrlChanged();
    void onLoadFinished(bool ok);

    std::unique_ptr<WebViewBackend> m_backend;
    QPointer<QWidget> m_stage;
    QRect m_viewPort;
    QUrl m_requested; // empty while no load of ours is pending
    // Set while a backend signal is being handled: the backend must outlive its own emission.
    int m_inBackendSignal = 0;
};

} // namespace platform::web
