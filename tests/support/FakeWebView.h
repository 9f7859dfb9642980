#pragma once
// A web view for screen tests: records loads and placements, and lets the test play the page's
// part (location changes, completion, history state). A test hands its FakeWebViewFactory to the
// views it makes, or to the app through its context.

#include "platform/web/WebViewBackend.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace testsupport {

class FakeWebViewBackend final : public platform::web::WebViewBackend {
    Q_OBJECT
public:
    void setWindow(QWidget *window) override { m_window = window; }
    void setGeometry(const QRect &logical) override;
    void load(const QUrl &url) override { m_loads.append(url); }
    [[nodiscard]] QUrl url() const override { return m_url; }
    [[nodiscard]] bool canGoBack() const override { return m_canGoBack; }
    [[nodiscard]] bool canGoForward() const override { return m_canGoForward; }
    void back() override { ++m_backCalls; }
    void forward() override { ++m_forwardCalls; }

    // What the view was asked to do.
    [[nodiscard]] const QList<QUrl> &loads() const { return m_loads; }
    [[nodiscard]] QWidget *window() const { return m_window; }
    // The latest placement, in the window's logical pixels; empty while hidden.
    [[nodiscard]] QRect geometry() const { return m_geometry; }
    [[nodiscard]] const QList<QRect> &placements() const { return m_placements; }
    [[nodiscard]] bool isShown() const { return m_window && !m_geometry.isEmpty(); }
    [[nodiscard]] int backCalls() const { return m_backCalls; }
    [[nodiscard]] int forwardCalls() const { return m_forwardCalls; }

    // The page's part.
    void setHistory(bool canGoBack, bool canGoForward);
    void emitLocationChange(const QUrl &url);
    void emitComplete(bool ok = true) { Q_EMIT loadFinished(ok); }

private:
    QList<QUrl> m_loads;
    QList<QRect> m_placements;
    QPointer<QWidget> m_window;
    QRect m_geometry;
    QUrl m_url;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    int m_backCalls = 0;
    int m_forwardCalls = 0;
};

class FakeWebViewFactory final : public platform::web::WebViewFactory {
public:
    explicit FakeWebViewFactory(bool supported = true) : m_supported(supported) {}

    void setSupported(bool supported) { m_supported = supported; }
    [[nodiscard]] bool isSupported() const override { return m_supported; }
    [[nodiscard]] std::unique_ptr<platform::web::WebViewBackend> create() override;

    [[nodiscard]] int createdCount() const { return int(m_created.size()); }
    // Views made and not yet disposed of.
    [[nodiscard]] int liveCount() const;
    // The latest view made; nullptr once it is disposed of.
    [[nodiscard]] FakeWebViewBackend *last() const
    {
        return m_created.isEmpty() ? nullptr : m_created.last().data();
    }

private:
    bool m_supported;
    QList<QPointer<FakeWebViewBackend>> m_created;
};

} // namespace testsupport
