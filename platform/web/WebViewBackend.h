#pragma once
// The native view behind a StageWebView, and the factory that makes it: QtWebEngine in the
// app, a fake in tests. The backend only ever receives addresses that passed isSafeWebAddress.

#include <QObject>
#include <QRect>
#include <QUrl>

#include <memory>

class QWidget;

namespace platform::web {

class WebViewBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebViewBackend() override = default;

    // The top-level window the view lies over; nullptr takes it off. The view shows only while
    // it has a window and a non-empty geometry.
    virtual void setWindow(QWidget *window) = 0;
    // Placement in the window's logical pixels; an empty rectangle hides the view.
    virtual void setGeometry(const QRect &logical) = 0;

    virtual void load(const QUrl &url) = 0;
    [[nodiscard]] virtual QUrl url() const = 0;
    [[nodiscard]] virtual bool canGoBack() const = 0;
    [[nodiscard]] virtual bool canGoForward() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;

    // The native widget (a QWebEngineView in the app), for tests; nullptr when there is none.
    [[nodiscard]] virtual QWidget *nativeView() const { return nullptr; }

Q_SIGNALS:
    // The shown address changed, also by navigation inside the page.
    void urlChanged(const QUrl &url);
    void loadFinished(bool ok);
};

class WebViewFactory {
public:
    WebViewFactory() = default;
    virtual ~WebViewFactory() = default;
    WebViewFactory(const WebViewFactory &) = delete;
    WebViewFactory &operator=(const WebViewFactory &) = delete;

    // Must not start the web engine: screens ask this before they make a view.
    [[nodiscard]] virtual bool isSupported() const = 0;
    // nullptr where no web view can be made.
    [[nodiscard]] virtual std::unique_ptr<WebViewBackend> create() = 0;
};

} // namespace platform::web
