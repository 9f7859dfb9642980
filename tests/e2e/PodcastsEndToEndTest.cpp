// The real app against the demo content server, with real audio through GStreamer: the podcasts
// tab lists the sample episodes, a tap opens the player, Play makes the position advance while
// the audio really plays, and leaving the tab ends the player and its stream.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "renderers/PodcastRenderer.h"
#include "support/FakeSystemBrowser.h"
#include "support/Printers.h"
#include "valueObjects/Item.h"
#include "views/CorvanePodcasts.h"
#include "views/PlayPodcast.h"

#include "platform/extensions/Analytics.h"
#include "platform/media/AudioModule.h"
#include "platform/media/Sound.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/List.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace platform;
using e2e::waitUntil;

namespace {

constexpr int PodcastTab = 6;

class PodcastsEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        context.audio = &audio;
        ASSERT_NO_FATAL_FAILURE(startApp(false));
        app->activateWindow();
        ASSERT_TRUE(waitUntil(
            [this] { return app->isInputEnabled() && app->navigatorCount() == PodcastTab + 1; }, 15000));
    }

    [[nodiscard]] ui::ViewNavigator *tab() const { return app->navigatorAt(PodcastTab); }
    [[nodiscard]] CorvanePodcasts *list() const
    {
        return qobject_cast<CorvanePodcasts *>(tab()->activeView());
    }
    [[nodiscard]] PlayPodcast *player() const { return qobject_cast<PlayPodcast *>(tab()->activeView()); }
    [[nodiscard]] bool settled() const
    {
        return waitUntil([this] { return !tab()->isTransitionRunning(); });
    }

    void tap(const QWidget *w, QPoint local)
    {
        const QPoint at = w->mapTo(app.get(), local);
        QTest::mousePress(app->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(app->windowHandle(), Qt::LeftButton, {}, at);
    }
    int audioRequests(const QString &path) { return server.requestCount(path); }

    media::ModuleAudioBackend audio; // as the app plays: the engine loaded with the first sound
};

TEST_F(PodcastsEndToEnd, TheListThenThePlayerWithItsPositionAdvancingThenLeavingTheTabEndsIt)
{
    // The supporter taps the last tab: the podcast icon, no label.
    ui::TabButton *button = app->tabBar()->buttonAt(PodcastTab);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->width() > 0; }));
    e2e::settle(200);
    tap(button, button->rect().center());
    ASSERT_TRUE(waitUntil([this] { return list() && list()->lsPodcasts()->length() == 12; }, 10000))
        << app->selectedIndex() << " " << button->geometry().x() << "," << button->geometry().width();
    ASSERT_TRUE(settled());
    ui::List *rows = list()->lsPodcasts();
    auto *first = qobject_cast<PodcastRenderer *>(rows->rendererAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->lbTitle()->text(), u"Episode 12: Kingsbridge, Lind and the long ball");
    EXPECT_EQ(first->lbDate()->text(), u"Sun, 22 Sep 2024 20:00:00 +0100");
    EXPECT_EQ(first->lbDuration()->text(), u"00:02:05");
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("podcasts-list.png")).isEmpty());

    // A tap on the second episode opens the player for it.
    auto *second = rows->rendererAt(1);
    ASSERT_NE(second, nullptr);
    tap(second, second->rect().center());
    ASSERT_TRUE(waitUntil([this] { return player() && player()->isCreationComplete(); }));
    ASSERT_TRUE(settled());
    PlayPodcast *view = player();
    EXPECT_EQ(view->title(), u"Episode 11: The North Stand special");
    EXPECT_EQ(view->lbLength()->text(), u"02:58");
    EXPECT_EQ(view->mp3Slider()->maximum(), 178);
    EXPECT_TRUE(view->lbDesc()->toPlainText().contains(u"Chairman Robert Keane"));
    const QString path = QStringLiteral("/audio/raven-nest-02.wav");
    ASSERT_TRUE(waitUntil([&] { return audioRequests(path) >= 1; }, 10000)) << "loaded before any Play";

    tap(view->btPlay(), view->btPlay()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return view->lbMinutes()->text() == u"00:03"; }, 8000))
        << view->lbMinutes()->text().toStdString();
    ASSERT_NE(view->channel(), nullptr);
    EXPECT_TRUE(view->channel()->isPlaying());
    EXPECT_GT(view->channel()->position(), 1500) << "the audio really plays";
    EXPECT_EQ(view->mp3Slider()->value(), 3);
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("podcast-player.png")).isEmpty());

    // A click on the slider seeks: the audio is fetched from there and plays on from there.
    const int before = audioRequests(path);
    ui::Slider *slider = view->mp3Slider();
    tap(slider, QPoint(slider->width() / 2, slider->height() / 2));
    const int target = slider->value();
    EXPECT_NEAR(target, 89, 8);
    EXPECT_EQ(view->seconds(), target);
    ASSERT_TRUE(waitUntil(
        [&] { return view->channel() && view->channel()->position() > qint64(target) * 1000; }, 8000));
    EXPECT_LT(view->channel()->position(), target * 1000 + 3000);
    ASSERT_TRUE(waitUntil([&] { return audioRequests(path) > before; }, 5000))
        << "a byte range from the new place";

    // Stop: the playback ends and the stream fetches nothing more.
    tap(view->btStop(), view->btStop()->rect().center());
    EXPECT_FALSE(view->hasChannel());
    EXPECT_EQ(view->lbMinutes()->text(), u"00:00");
    EXPECT_EQ(slider->value(), 0);
    e2e::settle(300);
    const int stopped = audioRequests(path);
    e2e::settle(1500);
    EXPECT_EQ(audioRequests(path), stopped);
    EXPECT_EQ(view->lbMinutes()->text(), u"00:00") << "no tick after Stop";

    // Playing again, then leaving the tab: the player is destroyed and its stream fetches nothing more.
    tap(view->btPlay(), view->btPlay()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return view->lbMinutes()->text() == u"00:01"; }, 5000));
    QPointer<PlayPodcast> gone = view;
    ui::TabButton *news = app->tabBar()->buttonAt(0);
    tap(news, news->rect().center());
    ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
    e2e::settle(300);
    const int requests = audioRequests(path);
    e2e::settle(1500);
    EXPECT_EQ(audioRequests(path), requests);

    // Back on the tab: the player made afresh for the same episode, loaded again, not playing.
    tap(button, button->rect().center());
    ASSERT_TRUE(waitUntil([this] { return player() && player()->isCreationComplete(); }));
    EXPECT_NE(player(), gone.data());
    EXPECT_EQ(player()->title(), u"Episode 11: The North Stand special");
    EXPECT_FALSE(player()->hasChannel());
    EXPECT_FALSE(player()->playTimer().isActive());
    EXPECT_EQ(player()->lbMinutes()->text(), u"00:00");
    ASSERT_TRUE(waitUntil([&] { return audioRequests(path) > requests; }, 10000));
}

} // namespace
