#pragma once
// The web view over QWebEngineView: one off-the-record profile for the run, made with the first
// view so that start-up never pays for Chromium; navigation, new windows, downloads, permissions
// and dialogs are held to what a story page needs. The app reaches it through the module
// corvane_webengine (platform/plugins/webengine), never by linking it.

#include "platform/web/WebViewBackend.h"

#include <QPointer>

class QWebEngineProfile;
class QWebEngineView;

namespace platform::web {

class QtWebEngineBackend final : public WebViewBackend {
    Q_OBJECT
public:
    explicit QtWebEngineBackend(QWebEngineProfile *profile);
    ~QtWebEngineBackend() override;

    void setWindow(QWidget *window) override;
    void setGeometry(const QRect &logical) override;
    void load(const QUrl &url) override;
    [[nodiscard]] QUrl url() const override;
    [[nodiscard]] bool canGoBack() const override;
    [[nodiscard]] bool canGoForward() const override;
    void back() override;
    void forward() override;
    [[nodiscard]] QWidget *nativeView() const override;

    // The native view, for tests; nullptr once its window destroyed it.
    [[nodiscard]] QWebEngineView *view() const;

private:
    void applyPlacement();
    void returnToLastPage();

    QPointer<QWebEngineView> m_view;
    QPointer<QWidget> m_window;
    QRect m_geometry;
    QUrl m_lastPage;
};

class QtWebEngineFactory final : public WebViewFactory {
public:
    [[nodiscard]] bool isSupported() const override { return true; }
    [[nodiscard]] std::unique_ptr<WebViewBackend> create() override;

    // The profile every view shares; made on the first call.
    [[nodiscard]] QWebEngineProfile *profile();
    // Whether any view or profile was made yet, for the start-up test.
    [[nodiscard]] bool hasStarted() const { return !m_profile.isNull(); }

    [[nodiscard]] static QtWebEngineFactory &instance();

private:
    QPointer<QWebEngineProfile> m_profile;
};

} // namespace platform::web
