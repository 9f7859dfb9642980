// The real app with the desktop push stand-in, against the demo content server under a virtual
// display: the first start registers the device with the content server, and a message sent
// with corvane-push from another tab opens its story in the news tab.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "WebViews.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "support/FakeSystemBrowser.h"
#include "support/Printers.h"
#include "views/CorvaneHomeView.h"
#include "views/NewsStory.h"

#include "platform/extensions/Analytics.h"
#include "platform/extensions/LaunchEvents.h"
#include "platform/extensions/LocalPush.h"
#include "platform/extensions/PushProtocol.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace platform;
using e2e::near;
using e2e::waitUntil;

namespace {

const QString RegisterTarget = QStringLiteral("/fanlane/gcm/regdevice.php");

class PushEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        context.push = &push;
        context.launch = &launch;
    }

    // As main() does, with the command line's positional arguments as the launch.
    void startApp(const QStringList &launchArguments = {}, bool activate = true)
    {
        launch.launch(launchArguments);
        AppEndToEnd::startApp(activate, [this](Corvane &started) { push.setNoteHost(&started); });
    }

    [[nodiscard]] QString socketName() const { return folder.filePath(QStringLiteral("push.sock")); }

    // corvane-push with the given message; answers its exit code once it has finished.
    int sendPush(const QString &title, const QString &info, QByteArray *err)
    {
        QProcess tool;
        tool.setProgram(QStringLiteral(CORVANE_BINARY_DIR "/tools/push-send/corvane-push"));
        tool.setArguments({QStringLiteral("--socket"), socketName(), QStringLiteral("--title"), title,
                           QStringLiteral("--info"), info});
        tool.start();
        waitUntil([&] { return tool.state() == QProcess::NotRunning; });
        *err = tool.readAllStandardError();
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    void tapTab(int index)
    {
        QWidget *button = app->tabBar()->buttonAt(index);
        const QPoint at = button->mapTo(app.get(), button->rect().center());
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir folder;
    extensions::LocalPushService push{
        {folder.filePath(QStringLiteral("data/push")), folder.filePath(QStringLiteral("push.sock")), 200}};
    extensions::LaunchEvents launch;
};

TEST_F(PushEndToEnd, RegistersThenOpensAPushedStoryFromAnotherTab)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    // The first start of a fresh data folder registers with the content server.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(RegisterTarget) == 1; }, 15000));
    auto *client = dynamic_cast<extensions::LocalPushClient *>(app->pushClient());
    ASSERT_NE(client, nullptr);
    const QString id = client->registrationId();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        for (const QString &line : server.log())
            if (line.startsWith(QStringLiteral("push registration for club 49: device id of %1 characters")
                                    .arg(id.size())))
                return true;
        return false;
    }));
    for (const QString &line : server.log())
        EXPECT_FALSE(line.contains(id)) << line.toStdString();
    EXPECT_TRUE(client->isListening());

    // The supporter is on the videos tab.
    ASSERT_TRUE(waitUntil([&] { return app->isInputEnabled(); }, 15000));
    tapTab(2);
    ASSERT_TRUE(waitUntil([&] { return app->selectedIndex() == 2 && app->navigatorAt(2)->activeView(); }));
    ASSERT_TRUE(waitUntil([&] { return !app->navigatorAt(2)->isTransitionRunning(); }));

    const QString title = QStringLiteral("Navy and gold: the 2024/25 home kit is here");
    const QString link =
        server.mainBase().toString() + QStringLiteral("/stories/corvanefc/home-kit-launch.html");
    QElapsedTimer clock;
    qint64 received = -1;
    const Subscription arrival = listen<extensions::PushMessageEvent>(
        *client, [&](const extensions::PushMessageEvent &) { received = clock.elapsed(); });
    clock.start();
    QByteArray err;
    ASSERT_EQ(sendPush(title, link, &err), 0) << err.constData();

    // The news tab is selected with the story on top, its page loaded and painted.
    NewsStory *story = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        story = qobject_cast<NewsStory *>(app->theNewsViewNav->activeView());
        return app->selectedIndex() == 0 && story && story->webView();
    }));
    auto complete = std::make_shared<bool>(false);
    platform::listenOnce<web::CompleteEvent>(*story->webView(),
                                             [complete](const web::CompleteEvent &) { *complete = true; });
    ASSERT_TRUE(waitUntil([&] { return *complete; }, 20000)) << "the page never completed";
    const qint64 pageComplete = clock.elapsed();
    EXPECT_EQ(story->webView()->location(), link);
    EXPECT_EQ(story->title(), title);
    auto *engineView = e2e::webEngineView(story->webView());
    ASSERT_NE(engineView, nullptr);
    const QPoint masthead = engineView->geometry().topLeft() + QPoint(4, 4);
    ASSERT_TRUE(waitUntil([&] { return near(app->grab().toImage().pixel(masthead), qRgb(0x0b, 0x39, 0x54)); },
                          5000, 5))
        << "the page was not painted";
    const qint64 shown = clock.elapsed();

    // The running app shows the message as a short note with its title.
    ASSERT_NE(client->note(), nullptr);
    EXPECT_EQ(client->note()->text(), title);

    // From the tool's start: the message in the app, the page complete, the story painted.
    std::printf("[ measure  ] corvane-push to message in the app %lld ms, to page complete %lld ms, to story "
                "painted %lld ms\n",
                static_cast<long long>(received), static_cast<long long>(pageComplete),
                static_cast<long long>(shown));
    RecordProperty("pushToStoryShownMs", int(shown));
    const QString shot = e2e::saveScreenshot(app.get(), QStringLiteral("push-story.png"));
    EXPECT_FALSE(shot.isEmpty());

    // Withdrawn on the service side: the client forgets its id, and the content server gets the
    // id that was registered (the same length and digest in its log).
    QProcess withdraw;
    withdraw.start(QStringLiteral(CORVANE_BINARY_DIR "/tools/push-send/corvane-push"),
                   {QStringLiteral("--socket"), socketName(), QStringLiteral("--unregister")});
    ASSERT_TRUE(waitUntil([&] { return withdraw.state() == QProcess::NotRunning; }));
    EXPECT_EQ(withdraw.exitCode(), 0) << withdraw.readAllStandardError().constData();
    ASSERT_TRUE(
        waitUntil([&] { return server.requestCount(QStringLiteral("/fanlane/gcm/unregdevice.php")) == 1; }));
    EXPECT_TRUE(client->registrationId().isEmpty());
    const auto digestOf = [&](const QString &prefix) {
        for (const QString &line : server.log())
            if (line.startsWith(prefix))
                return line.section(u' ', -1);
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !digestOf(QStringLiteral("push unregistration:")).isEmpty(); }));
    EXPECT_EQ(digestOf(QStringLiteral("push unregistration: device id of %1 characters").arg(id.size())),
              digestOf(QStringLiteral("push registration for club 49:")));
}

TEST_F(PushEndToEnd, TheToolSaysSoWhenTheAppHasNoSocket)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    app.reset(); // the app and its push client are gone
    QByteArray err;
    EXPECT_EQ(sendPush(QStringLiteral("T"), QStringLiteral("http://127.0.0.1/"), &err), 1);
    EXPECT_TRUE(err.startsWith("corvane-push: no Corvane app is running")) << err.constData();
}

TEST_F(PushEndToEnd, ALaunchArgumentOpensItsStoryOnceTheConfigurationHasArrived)
{
    const QString title = QStringLiteral("Ticket news: Saltcote away + more");
    const QString link =
        server.mainBase().toString() + QStringLiteral("/stories/corvanefc/home-kit-launch.html");
    ASSERT_NO_FATAL_FAILURE(startApp({extensions::encodeLaunchArgument(
                                         {{QStringLiteral("title"), title}, {QStringLiteral("info"), link}})},
                                     false));
    NewsStory *story = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            story = qobject_cast<NewsStory *>(app->theNewsViewNav->activeView());
            return story && story->webView();
        },
        15000));
    EXPECT_EQ(story->title(), title); // the "+" is kept
    EXPECT_TRUE(waitUntil([&] { return story->webView()->location() == link; }));
    EXPECT_EQ(app->selectedIndex(), 0);
    EXPECT_EQ(app->theNewsViewNav->length(), 2);
}

} // namespace
