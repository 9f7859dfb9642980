#pragma once
// The fixture the end-to-end tests of the app's screens share: the demo content server as a
// process of its own, the stand-ins every run needs, and the app made and shown as main() does.
// A fixture adds its own stand-ins to `context` after SetUp() and before startApp().

#include "E2eSupport.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "support/FakeSystemBrowser.h"

#include "platform/extensions/Analytics.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/web/WebEngineModule.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace e2e {

class AppEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        context.settings = AppSettings::defaults();
        context.settings.mainBase = server.mainBase();
        context.settings.secondBase = server.secondBase();
        context.network = &network;
        context.browser = &browser;
        context.analytics = &analytics;
        context.webViews = &webViews;
    }

    // The app goes first: it holds on to the fixtures' stand-ins through the context.
    void TearDown() override
    {
        app.reset();
        server.stop();
    }

    // Makes, sizes and starts the app, and waits until its window is on screen. `beforeStart`
    // runs on the new app before it starts. Unless told not to, the window is then given the
    // keyboard: a bare virtual display has no window manager to do it.
    void startApp(bool activate = true, const std::function<void(Corvane &)> &beforeStart = {})
    {
        app = std::make_unique<Corvane>(context);
        if (beforeStart)
            beforeStart(*app);
        app->resize(480, 800);
        app->start();
        ASSERT_TRUE(waitUntil([this] { return app->windowHandle() && app->windowHandle()->isExposed(); }));
        if (!activate)
            return;
        app->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return app->isActiveWindow(); }));
    }

    // Until the club configuration is applied and input enabled.
    [[nodiscard]] bool waitForConfiguration() const
    {
        return waitUntil([this] { return app->isInputEnabled(); }, 15000);
    }

    [[nodiscard]] QPoint inWindow(const QWidget *w, QPoint local) const { return w->mapTo(app.get(), local); }

    ContentServerProcess server;
    platform::rpc::NetworkAccess network;
    testsupport::FakeSystemBrowser browser;
    platform::extensions::LocalAnalytics analytics;
    platform::web::ModuleWebViewFactory webViews;
    AppContext context;
    std::unique_ptr<Corvane> app;
};

} // namespace e2e
