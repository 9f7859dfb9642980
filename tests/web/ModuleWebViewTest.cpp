// The default web view factory when the web engine's module cannot be loaded or is another
// library: each view is a notice in the page's place, with one warning, and nothing crashes.
#include "platform/web/StageWebView.h"
#include "platform/web/WebEngineModule.h"
#include "platform/web/WebViewBackend.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace platform::web;

namespace {

QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only those about the module: a refused address has its own warning.
    if (type == QtWarningMsg && !message.startsWith(QLatin1String("refused")))
        g_warnings << message;
}

struct ModuleCase {
    const char *name;
    QString module;
    QString warningHolds;
};

class ModuleWebViewUnavailable : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(ModuleWebViewUnavailable, ShowsANoticeInThePagesPlace)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    ModuleWebViewFactory factory(GetParam().module);
    EXPECT_TRUE(factory.isSupported());
    QWidget window;
    window.resize(480, 640);
    {
        StageWebView view(factory);
        StageWebView second(factory);
        ASSERT_NE(view.backend(), nullptr);
        auto *notice = qobject_cast<QLabel *>(view.backend()->nativeView());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), ModuleWebViewFactory::UnavailableText);

        view.setStage(&window);
        view.setViewPort({0, 100, 480, 400});
        window.show();
        EXPECT_EQ(notice->parentWidget(), &window);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->geometry(), QRect(0, 100, 480, 400));

        EXPECT_TRUE(view.loadURL(QStringLiteral("http://127.0.0.1:9/story.html")));
        EXPECT_FALSE(view.loadURL(QStringLiteral("file:///etc/hostname")));
        EXPECT_FALSE(view.isHistoryBackEnabled());
        view.historyBack();
        view.setViewPort({});
        EXPECT_FALSE(notice->isVisible());
        view.dispose();
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(factory.isLoaded());
    ASSERT_EQ(g_warnings.size(), 1) << "one warning for the run, not one per view";
    EXPECT_TRUE(g_warnings.first().contains(GetParam().warningHolds)) << g_warnings.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ModuleWebViewUnavailable,
    ::testing::Values(ModuleCase{"Missing", QStringLiteral("corvane_no_such_module"),
                                 QStringLiteral("corvane_no_such_module.so is in none of")},
                      // A real module of another kind: it loads, but is no web engine.
                      ModuleCase{"AnotherKind", QStringLiteral("corvane_multimedia"),
                                 QStringLiteral("is not the web engine's module")}),
    [](const ::testing::TestParamInfo<ModuleCase> &info) { return std::string(info.param.name); });

// The notice goes with its window like the engine's own view does.
TEST(ModuleWebViewUnavailableNotice, GoesWithTheWindowThatDestroysIt)
{
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    ModuleWebViewFactory factory(QStringLiteral("corvane_no_such_module"));
    StageWebView view(factory);
    {
        QWidget window;
        view.setStage(&window);
        view.setViewPort({0, 0, 100, 100});
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(view.backend()->nativeView(), nullptr);
    view.setViewPort({0, 0, 50, 50});
    view.dispose();
}

// A screen that hides its page for a load shows it again when the load fails.
TEST(ModuleWebViewUnavailableNotice, EveryLoadFailsLater)
{
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    ModuleWebViewFactory factory(QStringLiteral("corvane_no_such_module"));
    StageWebView view(factory);
    qInstallMessageHandler(previous);
    platform::Subscriptions subs;
    int errors = 0;
    int completes = 0;
    subs += platform::listen<LoadErrorEvent>(view, [&](const LoadErrorEvent &) { ++errors; });
    subs += platform::listen<CompleteEvent>(view, [&](const CompleteEvent &) { ++completes; });
    ASSERT_TRUE(view.loadURL(QStringLiteral("http://127.0.0.1:9/table.html")));
    EXPECT_EQ(errors, 0) << "not from inside loadURL";
    EXPECT_EQ(view.requestedLocation(), QStringLiteral("http://127.0.0.1:9/table.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return errors == 1; }, 2000));
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(view.requestedLocation(), QString());
}

} // namespace
