/*
 * Runs the house adverts against a real 480 by 800 window and checks both what they report and
 * what they draw. Loads finish on a later turn of the event loop, so a test asks for an advert,
 * waits for a condition, and then compares the fixture's log with the widgets the extension hands
 * out. The log gathers received and failed events of both kinds as short texts, in the order they
 * came. A stage and init() have to come before any request; the tests do this through start(),
 * except those that check the unstarted state or bring a stage of their own.
 */
#include "BackKeyTaker.h"

#include "platform/extensions/Adverts.h"
#include "support/Wait.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace platform::extensions;
using testsupport::spin;
using testsupport::waitFor;

namespace {

// Both ids begin with ca-app-pub, the text the tests look for in an advert's labels and buttons to
// show that no id leaks onto the screen.
const QString BannerUnit = QStringLiteral("ca-app-pub-0000000000004949/1000004901");
const QString InterstitialUnit = QStringLiteral("ca-app-pub-0000000000004949/1000004902");

class HouseAdvertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(480, 800);
        window.show();
        ads.setLoadDelay(10);
        received = listen<AdReceivedEvent>(ads, [this](const AdReceivedEvent &e) {
            log << (e.kind() == AdKind::Banner ? QStringLiteral("banner %1x%2")
                                               : QStringLiteral("interstitial %1x%2"))
                       .arg(e.width())
                       .arg(e.height());
        });
        failed = listen<AdFailedEvent>(ads, [this](const AdFailedEvent &e) {
            log << (e.kind() == AdKind::Banner ? QStringLiteral("banner failed")
                                               : QStringLiteral("interstitial failed"));
        });
    }
    // Kept out of SetUp so that a test can look at an extension that was never started, or give it
    // another stage.
    void start()
    {
        ads.setStage(&window);
        ads.init(BannerUnit);
    }
    void showBanner()
    {
        ads.showBanner(Adverts::BannerSize::Smart, Adverts::HorizontalAlign::Centre,
                       Adverts::VerticalAlign::Bottom);
    }
    // Looks through nested children too, hidden ones included, and lists the labels before the
    // buttons.
    [[nodiscard]] QStringList textsOf(const QWidget *w) const
    {
        QStringList texts;
        for (const QLabel *l : w->findChildren<QLabel *>())
            texts << l->text();
        for (const QPushButton *b : w->findChildren<QPushButton *>())
            texts << b->text();
        return texts;
    }

    // Members are destroyed from the last to the first: the subscriptions end before the log they
    // write to, and the extension goes before the window that is its stage.
    QWidget window;
    HouseAdverts ads;
    QStringList log;
    Subscription received;
    Subscription failed;
};

TEST_F(HouseAdvertsTest, BannerIsDrawnAtTheBottomCentreAndReportsItsHeightInDevicePixels)
{
    start();
    showBanner();
    EXPECT_EQ(ads.bannerWidget(), nullptr) << "it arrives a moment later";
    ASSERT_TRUE(waitFor([&] { return !log.isEmpty(); }));
    // Events carry device pixels while widget geometry is in logical ones: at a ratio of 2 the 468
    // by 50 banner is reported as 936x100.
    const qreal ratio = window.devicePixelRatioF();
    EXPECT_EQ(log, QStringList{QStringLiteral("banner %1x%2")
                                   .arg(qRound(HouseAdverts::BannerMaxWidth * ratio))
                                   .arg(qRound(HouseAdverts::BannerHeight * ratio))});
    QWidget *banner = ads.bannerWidget();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // In numbers, x is 6 and y is 750 in the 480 by 800 window.
    EXPECT_EQ(banner->geometry(), QRect((480 - 468) / 2, 800 - 50, 468, 50));
    EXPECT_TRUE(textsOf(banner).contains(u"Advertisement"));
    EXPECT_FALSE(textsOf(banner).join(u' ').contains(u"ca-app-pub")) << "unit ids are never shown";

    // It stays at the bottom centre of a resized window, and spans a narrow one.
    window.resize(320, 600);
    // The window is now narrower than 468, so the banner takes its full width from x 0, and 600 -
    // 50 puts it at y 550. No wait comes before this: the banner has to follow within the resize
    // itself.
    EXPECT_EQ(banner->geometry(), QRect(0, 550, 320, 50));
}

TEST_F(HouseAdvertsTest, NothingWithoutSupportOrBeforeItStarted)
{
    HouseAdverts off(false);
    off.setLoadDelay(0);
    off.setStage(&window);
    off.init(BannerUnit);
    EXPECT_FALSE(off.isSupported());
    EXPECT_FALSE(off.isStarted());
    off.showBanner(Adverts::BannerSize::Smart, Adverts::HorizontalAlign::Centre,
                   Adverts::VerticalAlign::Bottom);
    off.loadInterstitial(InterstitialUnit, true);
    // And an extension that was never started shows nothing either.
    ads.loadInterstitial(InterstitialUnit, true);
    // ads has been given neither a stage nor init() here, unlike off, which got both but was built
    // without support.
    showBanner();
    spin(40);
    EXPECT_EQ(off.bannerWidget(), nullptr);
    EXPECT_FALSE(off.isInterstitialShowing());
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HouseAdvertsTest, ForcedFailuresReportFailedToReceiveAndShowNothing)
{
    start();
    ads.setFailing(AdKind::Banner, true);
    ads.setFailing(AdKind::Interstitial, true);
    showBanner();
    ads.loadInterstitial(InterstitialUnit, true);
    ASSERT_TRUE(waitFor([&] { return log.size() == 2; }));
    // The comparison depends on order: the banner was asked for first, so its failure has to come
    // first.
    EXPECT_EQ(log, (QStringList{QStringLiteral("banner failed"), QStringLiteral("interstitial failed")}));
    EXPECT_EQ(ads.bannerWidget(), nullptr);
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_FALSE(ads.isInterstitialReady());

    // Switched off again, the next load works.
    ads.setFailing(AdKind::Interstitial, false);
    ads.loadInterstitial(InterstitialUnit, true);
    ASSERT_TRUE(waitFor([&] { return ads.isInterstitialShowing(); }));
}

TEST_F(HouseAdvertsTest, InterstitialLoadsThenCoversTheWindowUntilClosed)
{
    start();
    ads.loadInterstitial(InterstitialUnit, true);
    EXPECT_TRUE(ads.isInterstitialLoading());
    EXPECT_FALSE(ads.isInterstitialShowing());
    ASSERT_TRUE(waitFor([&] { return ads.isInterstitialShowing(); }));
    EXPECT_FALSE(ads.isInterstitialReady()) << "shown, so used up";
    QWidget *shown = ads.interstitialWidget();
    EXPECT_EQ(shown->geometry(), window.rect());
    const QStringList texts = textsOf(shown);
    EXPECT_TRUE(texts.contains(u"Advertisement"));
    EXPECT_FALSE(texts.join(u' ').contains(u"ca-app-pub"));
    auto *close = shown->findChild<QPushButton *>(QStringLiteral("interstitialClose"));
    ASSERT_NE(close, nullptr);

    // Over everything, also over a native view made or raised afterwards.
    const auto top = [&] {
        // Qt keeps sibling widgets in stacking order and raise() moves one to the end of the list,
        // so the last direct child is the topmost.
        return window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last();
    };
    auto *older = new QWidget(&window);
    older->show();
    auto *native = new QWidget(&window);
    native->setGeometry(0, 50, 480, 600);
    native->show();
    // Read straight after show(), with no turn of the loop between, so the interstitial must
    // already have put itself back on top.
    EXPECT_EQ(top(), shown);
    older->raise();
    EXPECT_EQ(top(), shown);

    window.resize(400, 700);
    EXPECT_EQ(shown->geometry(), window.rect());

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_EQ(ads.interstitialsShown(), 1);
}

// Whichever way the key comes, and though the frame beneath takes the back key for its screens.
TEST_F(HouseAdvertsTest, TheBackKeyClosesTheInterstitialAndReachesNothingBeneath)
{
    start();
    window.activateWindow();
    for (const auto &c : testsupport::BackKeyPresses) {
        SCOPED_TRACE(c.name);
        // Made anew in each round so that its count starts at 0, and before the interstitial,
        // because Qt asks the application filter installed last first. A filter that comes with
        // the overlay would thus see the key ahead of this one.
        testsupport::BackKeyTaker frame(&window);
        ads.loadInterstitial(InterstitialUnit, true);
        ASSERT_TRUE(waitFor([&] { return ads.isInterstitialShowing(); }));
        testsupport::pressKey(&window, c.key, c.route);
        EXPECT_FALSE(ads.isInterstitialShowing());
        EXPECT_EQ(frame.taken(), 0) << "the screens beneath do not see it";
        // Closed, it leaves the back key to the screens.
        testsupport::pressKey(&window, c.key, c.route);
        // Exactly one: the taker ignores the key release that a click also sends, and it swallows
        // the press at the window before a widget could see it and be counted again.
        EXPECT_EQ(frame.taken(), 1);
        spin(1);
    }
    EXPECT_EQ(ads.interstitialsShown(), 3);
}

TEST_F(HouseAdvertsTest, OneInterstitialAtATime)
{
    start();
    // Several loads while one is under way join it.
    ads.loadInterstitial(InterstitialUnit, true);
    ads.loadInterstitial(InterstitialUnit, true);
    // Asking for no display does not take back the wish of the two calls before it: the shared
    // load still ends on screen.
    ads.loadInterstitial(InterstitialUnit, false);
    ASSERT_TRUE(waitFor([&] { return ads.isInterstitialShowing(); }));
    spin(40);
    EXPECT_EQ(ads.interstitialsShown(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("interstitial")).size(), 1);
    QWidget *first = ads.interstitialWidget();

    // A request while one is on screen is dropped: it neither stacks nor waits.
    ads.loadInterstitial(InterstitialUnit, true);
    // Lets any load this request may have begun come to its end, so that showInterstitial() would
    // have a second advert to show if one had been kept.
    ASSERT_TRUE(waitFor([&] { return !ads.isInterstitialLoading(); }));
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialWidget(), first);
    EXPECT_EQ(ads.interstitialsShown(), 1);
    ads.closeInterstitial();
    spin(40);
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_EQ(ads.interstitialsShown(), 1);
}

TEST_F(HouseAdvertsTest, ALoadedInterstitialWaitsUntilShown)
{
    start();
    ads.loadInterstitial(InterstitialUnit, false);
    ASSERT_TRUE(waitFor([&] { return ads.isInterstitialReady(); }));
    EXPECT_FALSE(ads.isInterstitialShowing());
    ads.loadInterstitial(InterstitialUnit, false); // one ready already: nothing more to load
    EXPECT_FALSE(ads.isInterstitialLoading());
    EXPECT_FALSE(ads.isInterstitialShowing());
    // Asked to show when loaded, the one that is ready shows at once.
    ads.loadInterstitial(InterstitialUnit, true);
    // Checked without a wait, as the ready advert is shown within the call and no load is started.
    EXPECT_TRUE(ads.isInterstitialShowing());
    EXPECT_FALSE(ads.isInterstitialReady());
    EXPECT_FALSE(ads.isInterstitialLoading());
}

TEST_F(HouseAdvertsTest, TheStageGoingFirstLeavesNothingBehind)
{
    // A stage of its own, since the fixture's window outlives ads and could not show what happens
    // when the stage dies first.
    auto stage = std::make_unique<QWidget>();
    stage->resize(300, 500);
    stage->show();
    ads.setStage(stage.get());
    ads.init(BannerUnit);
    showBanner();
    ads.loadInterstitial(InterstitialUnit, true);
    ASSERT_TRUE(waitFor([&] { return ads.isInterstitialShowing() && ads.bannerWidget(); }));
    // Deleting a widget deletes its children, the adverts on it included. The extension must
    // notice, or the calls below would hand out or use pointers to widgets that are gone.
    stage.reset();
    EXPECT_EQ(ads.bannerWidget(), nullptr);
    EXPECT_FALSE(ads.isInterstitialShowing());
    ads.closeInterstitial();
}

} // namespace
