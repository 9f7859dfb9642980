// The real app against the demo content server under a virtual display, with the house adverts
// and the rate prompt: the banner below the tabbed area, the interstitial after five tab
// changes, the rate prompt at the third launch, and the forum and match-day pages really shown
// by the web engine, and the back key over the interstitial and the prompt pressed on the display's
// keyboard. Taps go to the window as a person's would. Two timings are logged (never asserted) to
// stdout and to measurements.txt among the artifacts.
#include "AppEndToEnd.h"
#include "E2eSupport.h"
#include "WebViews.h"
#include "support/ContentServerProcess.h"

#include "AppContext.h"
#include "Corvane.h"
#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "skins/skinnedTVNAWithAds.h"
#include "support/FakeSystemBrowser.h"
#include "valueObjects/ClubConfig1.h"
#include "views/CorvaneForums.h"
#include "views/CorvaneHomeView.h"
#include "views/MatchDay.h"
#include "views/NewsStory.h"

#include "platform/extensions/Adverts.h"
#include "platform/extensions/Analytics.h"
#include "platform/extensions/RatePrompt.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ItemRenderer.h"
#include "platform/ui/List.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/StageWebView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace platform;
using e2e::waitUntil;

namespace {

constexpr int ForumTab = 4;
constexpr int MatchDayTab = 5;

bool near(QRgb a, QRgb b)
{
    return e2e::near(a, b, 8);
}

void logMeasurement(const QString &line)
{
    std::printf("[measure] %s\n", qPrintable(line));
    std::fflush(stdout);
    QFile file(e2e::artifactPath(QStringLiteral("measurements.txt")));
    if (file.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&file) << line << '\n';
}

class SkinEndToEnd : public e2e::AppEndToEnd {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid());
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::SetUp());
        context.adverts = &adverts;
        ratePrompt = std::make_unique<extensions::LocalRatePrompt>(storePath());
        context.ratePrompt = ratePrompt.get();
    }

    void TearDown() override
    {
        app.reset();
        ratePrompt.reset();
        server.stop();
    }

    [[nodiscard]] QString storePath() const { return store.filePath(QStringLiteral("rate-prompt.ini")); }

    // Starts the app and waits for the configuration and the banner.
    void startApp()
    {
        ASSERT_NO_FATAL_FAILURE(AppEndToEnd::startApp());
        ASSERT_TRUE(waitForConfiguration()) << "no configuration";
        // The banner room is in place before any screen is measured.
        ASSERT_TRUE(waitUntil([this] { return app->skin()->bannerRoomHeight() > 0; }));
    }

    void tap(const QWidget *w)
    {
        QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, inWindow(w, w->rect().center()));
    }
    void tapTab(int index) { tap(app->tabBar()->buttonAt(index)); }

    template <typename V> V *activeIn(int tab) const
    {
        return qobject_cast<V *>(app->navigatorAt(tab)->activeView());
    }

    // Waits for the screen's web view to complete its page and for Chromium to paint its masthead.
    void waitForPage(WebPageTab *screen, const QString &title, QElapsedTimer *since = nullptr,
                     const QString &measurement = {})
    {
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntil([&] { return screen->webView() && screen->webView()->backend(); }, 5000, 1));
        QWebEngineView *native = e2e::webEngineView(screen->webView());
        ASSERT_NE(native, nullptr);
        if (since) {
            // Timed at the web view's own completion event; shared, since the view may outlive this call.
            auto completedAt = std::make_shared<qint64>(-1);
            platform::listenOnce<web::CompleteEvent>(
                *screen->webView(),
                [completedAt, since](const web::CompleteEvent &) { *completedAt = since->elapsed(); });
            ASSERT_TRUE(waitUntil([&] { return *completedAt >= 0; }, 20000, 1)) << "the page never completed";
            logMeasurement(measurement.arg(*completedAt));
        }
        ASSERT_TRUE(waitUntil(
            [&] { return native->page()->title() == title && !native->geometry().isEmpty(); }, 20000, 1))
            << "shown: " << native->page()->title().toStdString();
        const QPoint masthead = native->geometry().topLeft() + QPoint(4, 4);
        ASSERT_TRUE(waitUntil(
            [&] { return near(app->grab().toImage().pixel(masthead), qRgb(0x0b, 0x39, 0x54)); }, 5000, 20))
            << "the page was not painted";
        // Between the action bar and the tab bar, the window's whole width.
        ui::ActionBar *bar = screen->navigator()->actionBar();
        EXPECT_EQ(native->geometry().top(), inWindow(bar, QPoint(0, bar->height())).y());
        EXPECT_EQ(native->geometry().bottom() + 1, app->tabBar()->mapTo(app.get(), QPoint(0, 0)).y());
        EXPECT_EQ(native->geometry().width(), app->width());
    }

    [[nodiscard]] QWebEngineView *nativeOf(const WebPageTab *screen) const
    {
        return screen ? e2e::webEngineView(screen->webView()) : nullptr;
    }

    // Opens the first story of the news tab with a tap, as a person would.
    NewsStory *openStory()
    {
        ui::ViewNavigator *news = app->navigatorAt(0);
        auto *home = qobject_cast<CorvaneHomeView *>(news->activeView());
        EXPECT_NE(home, nullptr);
        if (!home || !waitUntil([&] { return home->lsNews()->rendererAt(0) != nullptr; }, 15000))
            return nullptr;
        tap(home->lsNews()->rendererAt(0));
        NewsStory *story = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            story = qobject_cast<NewsStory *>(news->activeView());
            return story && story->webView() && !news->isTransitionRunning();
        }));
        return story;
    }

    // Escape on the display's keyboard over an overlay on top of a story: the overlay goes and the
    // story stays. The next press is the story's, which it closes.
    void expectTheKeyboardsBackKeyClosesOnlyTheOverlay(NewsStory *story, const std::function<bool()> &showing,
                                                       const QString &screenshot)
    {
        ui::ViewNavigator *news = app->navigatorAt(0);
        ASSERT_EQ(news->length(), 2);
        // Without a window manager the window loses the keyboard when the web view is made.
        app->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return app->isActiveWindow(); }));
        EXPECT_FALSE(e2e::saveScreenshot(app.get(), screenshot).isEmpty());
        const QString failed = e2e::pressKeyOnTheDisplay(QStringLiteral("Escape"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !showing(); }, 5000)) << "the overlay stayed up";
        e2e::settle(300);
        EXPECT_EQ(news->length(), 2) << "the story beneath was closed unseen";
        EXPECT_EQ(news->activeView(), story);

        ASSERT_TRUE(e2e::pressKeyOnTheDisplay(QStringLiteral("Escape")).isEmpty());
        EXPECT_TRUE(waitUntil([&] { return news->length() == 1 && !news->isTransitionRunning(); }));
    }

    QTemporaryDir store;
    extensions::HouseAdverts adverts;
    std::unique_ptr<extensions::LocalRatePrompt> ratePrompt;
};

TEST_F(SkinEndToEnd, BannerBelowTheTabbedAreaAndTheInterstitialAfterFiveTabChanges)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    ASSERT_TRUE(waitUntil([this] { return adverts.bannerWidget() && adverts.bannerWidget()->isVisible(); }));
    QWidget *banner = adverts.bannerWidget();
    auto *skin = qobject_cast<skinnedTVNAWithAds *>(app->skin());
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return skin->bannerRoomHeight() == extensions::HouseAdverts::BannerHeight; }));
    // Bottom centre, just below the tabbed area, which starts at the top and spans the window.
    EXPECT_EQ(banner->geometry().bottom() + 1, app->height());
    EXPECT_EQ(banner->geometry().center().x(), app->rect().center().x());
    EXPECT_EQ(app->tabbedArea()->geometry(), QRect(0, 0, app->width(), app->height() - banner->height()));
    EXPECT_EQ(skin->grad1(), QColor(0x0b, 0x39, 0x54));
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("skin-banner.png")).isEmpty());

    // Four changes: nothing. The fifth: the interstitial, after its short load.
    for (const int tab : {1, 2, 1, 0}) {
        tapTab(tab);
        ASSERT_EQ(app->selectedIndex(), tab);
    }
    e2e::settle(extensions::HouseAdverts::DefaultLoadDelayMs + 200);
    EXPECT_FALSE(adverts.isInterstitialShowing());
    EXPECT_FALSE(adverts.isInterstitialLoading());

    QElapsedTimer sinceFifth;
    sinceFifth.start();
    // The fifth lands on the forum, whose web view is made while the advert loads.
    tapTab(ForumTab);
    ASSERT_TRUE(waitUntil([this] { return adverts.isInterstitialShowing(); }, 5000, 1));
    logMeasurement(
        QStringLiteral("interstitial: fifth tab change to shown: %1 ms").arg(sinceFifth.elapsed()));
    QWidget *ad = adverts.interstitialWidget();
    EXPECT_EQ(ad->geometry(), app->rect());
    auto *close = ad->findChild<QPushButton *>(QStringLiteral("interstitialClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(ad->findChild<QLabel *>(QStringLiteral("interstitialTag"))->text(), u"Advertisement");
    // Over the forum page too, which Chromium paints and the screen places after the advert came.
    auto *forum = activeIn<CorvaneForums>(ForumTab);
    ASSERT_NE(forum, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] {
            QWebEngineView *native = nativeOf(forum);
            return native && native->page()->title().startsWith(u"The Roost") &&
                   !native->geometry().isEmpty();
        },
        20000));
    e2e::settle(300);
    const QPoint middle = app->rect().center() + QPoint(0, 200);
    EXPECT_TRUE(near(app->grab().toImage().pixel(middle), qRgb(0x10, 0x10, 0x14)))
        << "the page shows through the interstitial";
    EXPECT_EQ(app->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last(), ad);
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("interstitial.png")).isEmpty());

    // While it shows, the tabs beneath take no tap.
    tapTab(0);
    EXPECT_EQ(app->selectedIndex(), ForumTab);
    tap(close);
    EXPECT_FALSE(adverts.isInterstitialShowing());
    tapTab(0);
    EXPECT_EQ(app->selectedIndex(), 0);
    EXPECT_EQ(adverts.interstitialsShown(), 1);
}

TEST_F(SkinEndToEnd, ForumPageWithHistoryAndTheBackKeyThatReloadsIt)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    const QString forumUrl = context.clubConfig.theConfig->forumUrl().value_or(QString());
    ASSERT_TRUE(forumUrl.endsWith(u"/forum/index.html"));

    QElapsedTimer sinceTap;
    sinceTap.start();
    tapTab(ForumTab);
    auto *forum = activeIn<CorvaneForums>(ForumTab);
    ASSERT_NO_FATAL_FAILURE(waitForPage(forum, QStringLiteral("The Roost: Corvane supporters' forum"),
                                        &sinceTap,
                                        QStringLiteral("forum: tab selected to page complete: %1 ms")));
    EXPECT_EQ(forum->title(), u"The Roost");
    EXPECT_EQ(forum->webView()->location(), forumUrl);
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("forum.png")).isEmpty());

    // A link inside the page, then back and forward with the action bar's buttons.
    QWebEngineView *native = nativeOf(forum);
    // A person's tap on the first thread's link (history skips entries that no gesture made).
    QVariant linkBox;
    native->page()->runJavaScript(
        QStringLiteral("(() => { const r = document.querySelector('.thread a').getBoundingClientRect();"
                       " return [r.left + 10, r.top + r.height / 2]; })()"),
        [&linkBox](const QVariant &v) { linkBox = v; });
    ASSERT_TRUE(waitUntil([&] { return linkBox.isValid(); }));
    const QVariantList xy = linkBox.toList();
    ASSERT_EQ(xy.size(), 2);
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {},
                      native->geometry().topLeft() + QPoint(int(xy[0].toDouble()), int(xy[1].toDouble())));
    ASSERT_TRUE(waitUntil([&] { return native->page()->title().startsWith(u"Match thread"); }, 10000))
        << native->page()->title().toStdString() << " at " << native->page()->url().toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return forum->btPrevPage()->isEnabled(); }));
    EXPECT_FALSE(forum->btNextPage()->isEnabled());
    tap(forum->btPrevPage());
    ASSERT_TRUE(waitUntil([&] { return native->page()->title().startsWith(u"The Roost"); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return forum->btNextPage()->isEnabled(); }));
    tap(forum->btNextPage());
    ASSERT_TRUE(waitUntil([&] { return native->page()->title().startsWith(u"Match thread"); }, 10000));

    // The back key closes the screen although the page could go back; the tab shows the forum
    // page again at once instead of an empty tab.
    QPointer<CorvaneForums> old = forum;
    QPointer<QWebEngineView> oldNative = native;
    QTest::keyClick(app->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(oldNative.isNull()) << "disposed of at once";
    auto *again = activeIn<CorvaneForums>(ForumTab);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, old.data());
    ASSERT_NO_FATAL_FAILURE(waitForPage(again, QStringLiteral("The Roost: Corvane supporters' forum")));
    EXPECT_EQ(app->selectedIndex(), ForumTab);
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("forum-after-back-key.png")).isEmpty());

    // Another tab disposes of the page.
    tapTab(0);
    ASSERT_TRUE(waitUntil([&] { return nativeOf(again) == nullptr; }));
}

TEST_F(SkinEndToEnd, MatchDayLiveScoresAndLiveTable)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    tapTab(MatchDayTab);
    auto *matchDay = activeIn<MatchDay>(MatchDayTab);
    ASSERT_NO_FATAL_FAILURE(waitForPage(matchDay, QStringLiteral("Coastal League: live scores")));
    EXPECT_EQ(app->navigatorAt(MatchDayTab)->actionBar()->title(), u"Matchday Live");
    EXPECT_EQ(matchDay->btLiveScores()->text(), u"Live Scores");
    EXPECT_EQ(matchDay->btLiveTable()->text(), u"Live Table");
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("matchday-scores.png")).isEmpty());
    const QImage scoresShown = app->grab().toImage();
    const QRect placed = matchDay->webView()->viewPort();

    // The page already shown: nothing happens.
    tap(matchDay->btLiveScores());
    EXPECT_EQ(matchDay->webView()->viewPort(), placed);
    EXPECT_FALSE(matchDay->biLoading()->isVisible());

    // The table: the view hides behind the busy indicator while it loads, then comes back.
    tap(matchDay->btLiveTable());
    EXPECT_TRUE(matchDay->webView()->viewPort().isEmpty());
    EXPECT_TRUE(matchDay->biLoading()->isVisible());
    ASSERT_NO_FATAL_FAILURE(waitForPage(matchDay, QStringLiteral("Coastal League: table")));
    EXPECT_EQ(matchDay->webView()->viewPort(), placed);
    EXPECT_EQ(matchDay->webView()->location(), context.clubConfig.theConfig->liveTableUrl());
    // The native view paints the new page a few frames after it completes.
    EXPECT_TRUE(waitUntil([&] { return app->grab().toImage() != scoresShown; }, 3000));
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("matchday-table.png")).isEmpty());

    tap(matchDay->btLiveScores());
    ASSERT_NO_FATAL_FAILURE(waitForPage(matchDay, QStringLiteral("Coastal League: live scores")));

    // Back to the tab after another: the live scores again.
    tap(matchDay->btLiveTable());
    ASSERT_NO_FATAL_FAILURE(waitForPage(matchDay, QStringLiteral("Coastal League: table")));
    tapTab(0);
    tapTab(MatchDayTab);
    auto *fresh = activeIn<MatchDay>(MatchDayTab);
    ASSERT_NE(fresh, matchDay);
    ASSERT_NO_FATAL_FAILURE(waitForPage(fresh, QStringLiteral("Coastal League: live scores")));
}

TEST_F(SkinEndToEnd, RatePromptAtTheThirdLaunch)
{
    {
        QSettings seeded(storePath(), QSettings::IniFormat);
        seeded.setValue(QStringLiteral("launches"), 2);
    }
    ratePrompt = std::make_unique<extensions::LocalRatePrompt>(storePath());
    context.ratePrompt = ratePrompt.get();
    ASSERT_NO_FATAL_FAILURE(startApp());
    ASSERT_TRUE(waitUntil([this] { return ratePrompt->isShowing(); }));
    QWidget *prompt = ratePrompt->promptWidget();
    EXPECT_EQ(prompt->findChild<QLabel *>(QStringLiteral("title"))->text(), u"Rate Corvane News");
    EXPECT_EQ(prompt->findChild<QLabel *>(QStringLiteral("message"))->text(),
              u"If you like this app, please rate it 5 stars!");
    EXPECT_FALSE(e2e::saveScreenshot(app.get(), QStringLiteral("rate-prompt.png")).isEmpty());
    tap(prompt->findChild<QPushButton *>(QStringLiteral("laterButton")));
    EXPECT_FALSE(ratePrompt->isShowing());
    EXPECT_EQ(QSettings(storePath(), QSettings::IniFormat).value(QStringLiteral("nextAsk")).toInt(), 6);
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(SkinEndToEnd, TheBackKeyOnTheKeyboardClosesTheInterstitialAndNotTheStoryBeneath)
{
    ASSERT_NO_FATAL_FAILURE(startApp());
    NewsStory *story = openStory();
    ASSERT_NE(story, nullptr);
    auto *skin = qobject_cast<skinnedTVNAWithAds *>(app->skin());
    ASSERT_NE(skin, nullptr);
    skin->doInterstitial();
    ASSERT_TRUE(waitUntil([this] { return adverts.isInterstitialShowing(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(expectTheKeyboardsBackKeyClosesOnlyTheOverlay(
        story, [this] { return adverts.isInterstitialShowing(); },
        QStringLiteral("interstitial-over-story.png")));
    EXPECT_EQ(adverts.interstitialsShown(), 1);
}

TEST_F(SkinEndToEnd, TheBackKeyOnTheKeyboardAnswersTheRatePromptLaterAndNotTheStoryBeneath)
{
    {
        QSettings seeded(storePath(), QSettings::IniFormat);
        seeded.setValue(QStringLiteral("launches"), 1);
    }
    ratePrompt = std::make_unique<extensions::LocalRatePrompt>(storePath());
    context.ratePrompt = ratePrompt.get();
    ASSERT_NO_FATAL_FAILURE(startApp());
    EXPECT_FALSE(ratePrompt->isShowing()) << "the second launch";
    NewsStory *story = openStory();
    ASSERT_NE(story, nullptr);
    // The third launch, told while the story is open: the prompt comes up over it.
    ratePrompt->incrementLaunches();
    ASSERT_TRUE(ratePrompt->isShowing());
    ASSERT_NO_FATAL_FAILURE(expectTheKeyboardsBackKeyClosesOnlyTheOverlay(
        story, [this] { return ratePrompt->isShowing(); }, QStringLiteral("rate-prompt-over-story.png")));
    EXPECT_EQ(ratePrompt->nextAsk(), 6) << "as \"Later\"";
    EXPECT_FALSE(ratePrompt->isFinished());
}

} // namespace
