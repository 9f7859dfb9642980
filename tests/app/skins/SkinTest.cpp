/*
 * Tests two pure rules of the skin, the rate title and the banner's room, and then the skin of a
 * running app. Once the configuration has arrived the skin starts advertising and the rate prompt;
 * two recorders in the fixture, adverts and ratePrompt, keep the calls in order as text. Tests
 * then change tabs, ask for interstitials or send advert events, and compare the recorded calls
 * and the layout. Cases with several rounds drop the app and clear the calls between them.
 */
#include "skins/skinnedTVNAWithAds.h"
#include "support/AppFixture.h"
#include "support/Wait.h"

#include "platform/ui/TabbedViewNavigatorApplication.h"

#include <QLabel>

#include <cmath>
#include <limits>

using namespace testsupport;
using platform::extensions::AdKind;

namespace {

TEST(SkinRules, RateTitleNamesTheClub)
{
    const struct {
        std::optional<QString> clubName;
        const char16_t *title;
    } cases[] = {
        {QStringLiteral("Corvane"), u"Rate Corvane News"},
        {QString(), u"Rate  News"},    // "Rate " followed directly by " News"
        {std::nullopt, u"Rate  News"}, // absent counts as empty
    };
    for (const auto &c : cases)
        EXPECT_EQ(skinnedTVNAWithAds::rateTitle(c.clubName), QString::fromUtf16(c.title));
}

TEST(SkinRules, BannerRoomIsTheBannerHeightInLayoutUnits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Pixels divided by scale, rounded up: 75 / 1.5 = 50, while 76 / 1.5 = 50.67 gives 51. A
    // negative height gives 0.
    const struct {
        int pixels;
        double scale;
        int room;
    } cases[] = {
        {75, 1.5, 50},                                // density 240
        {100, 2.0, 50},                               // density 320
        {50, 1.0, 50},  {76, 1.5, 51},                // never less than the banner
        {0, 1.5, 0},    {-4, 1.0, 0},  {75, 0.0, 75}, // zero, negative or non-finite scale counts as 1
        {75, -2.0, 75}, {75, nan, 75}, {75, inf, 75},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skinnedTVNAWithAds::bannerRoomFor(c.pixels, c.scale), c.room)
            << c.pixels << " at " << c.scale;
}

class Skin : public AppFixture {
protected:
    skinnedTVNAWithAds &started()
    {
        startApp();
        // Returns once input is enabled, by which time the configuration has arrived and the
        // skin's first calls are recorded.
        EXPECT_TRUE(waitFor([this] { return app->isInputEnabled(); }));
        auto *s = qobject_cast<skinnedTVNAWithAds *>(app->skin());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    [[nodiscard]] QString bannerId() const
    {
        return QStringLiteral("ca-app-pub-0000000000004949/1000004901");
    }
    [[nodiscard]] QString interstitialId() const
    {
        return QStringLiteral("ca-app-pub-0000000000004949/1000004902");
    }
    // The recorder writes the id between the call's name and "show", so an empty id leaves two
    // spaces in a row.
    [[nodiscard]] QString loadCall() const
    {
        return QStringLiteral("loadInterstitial ") + interstitialId() + QStringLiteral(" show");
    }
};

TEST_F(Skin, StartsAdvertisingWithTheConfigurationsIdsAndTheClubColour)
{
    skinnedTVNAWithAds &skin = started();
    // Compares the whole list, so an extra call or another order fails as well.
    EXPECT_EQ(adverts.calls,
              (QStringList{QStringLiteral("init ") + bannerId(), QStringLiteral("showBanner")}));
    EXPECT_TRUE(adverts.bottomCentre);
    EXPECT_EQ(adverts.stage, app.get());
    EXPECT_EQ(skin.theParent(), app.get());
    EXPECT_EQ(skin.scaleFactor(), app->densityScale());
    EXPECT_EQ(skin.grad1(), QColor(0x0B, 0x39, 0x54));
    EXPECT_EQ(skin.grad2(), skin.grad1());
    // Closed until a banner arrives.
    EXPECT_EQ(skin.adLabel()->height(), 0);
    EXPECT_EQ(app->tabbedAreaHeight(), app->height());
}

TEST_F(Skin, RatePromptGetsItsSixTextsAndOneLaunch)
{
    started();
    EXPECT_EQ(ratePrompt.texts,
              (QStringList{QString(), QStringLiteral("Rate Corvane News"),
                           QStringLiteral("If you like this app, please rate it 5 stars!"),
                           QStringLiteral("Rate it"), QStringLiteral("Later"), QStringLiteral("Never")}));
    EXPECT_EQ(ratePrompt.calls, (QStringList{QStringLiteral("create"), QStringLiteral("launch")}));
    EXPECT_EQ(ratePrompt.stage, app.get());
}

TEST_F(Skin, RateTitleForAnEmptyClubName)
{
    server.respond(ConfigPath, clubConfigXmlWithout({QStringLiteral("clubName")}, "<clubName></clubName>"));
    started();
    // Entry 1 is the title. value() gives an empty string when the prompt got no texts, so the
    // test fails instead of reading past the end.
    EXPECT_EQ(ratePrompt.texts.value(1), u"Rate  News");
}

TEST_F(Skin, WithoutRatePromptSupportNoPrompt)
{
    ratePrompt.supported = false;
    started();
    EXPECT_TRUE(ratePrompt.calls.isEmpty());
}

TEST_F(Skin, EmptyOrMissingAdIdsReachTheExtensionUnchanged)
{
    const struct {
        QByteArray element;
    } cases[] = {{"<bannerAdId></bannerAdId><interstitialAdId></interstitialAdId>"}, {""}};
    for (const auto &c : cases) {
        // The old app goes before the record is cleared, so nothing it does while closing can land
        // in the new round's list.
        app.reset();
        adverts.calls.clear();
        server.respond(ConfigPath,
                       clubConfigXmlWithout(
                           {QStringLiteral("bannerAdId"), QStringLiteral("interstitialAdId")}, c.element));
        skinnedTVNAWithAds &skin = started();
        EXPECT_EQ(adverts.calls.value(0), u"init ") << c.element.constData();
        skin.doInterstitial();
        // Entries 0 and 1 are init and showBanner, so the first later call is entry 2.
        EXPECT_EQ(adverts.calls.value(2), u"loadInterstitial  show") << "the built-in id is no fallback";
    }
}

TEST_F(Skin, InterstitialAtEveryFifthTabChange)
{
    // The count returns to 0 at the fifth change: after 9 changes there has been one interstitial
    // and 4 are counted toward the next.
    const struct {
        int changes;
        int interstitials;
        int countAfter;
    } cases[] = {{4, 0, 4}, {5, 1, 0}, {9, 1, 4}, {10, 2, 0}, {15, 3, 0}};
    for (const auto &c : cases) {
        app.reset();
        adverts.calls.clear();
        skinnedTVNAWithAds &skin = started();
        for (int i = 0; i < c.changes; ++i)
            skin.updatePageCount();
        EXPECT_EQ(adverts.count(QStringLiteral("loadInterstitial")), c.interstitials)
            << c.changes << " changes";
        EXPECT_EQ(skin.tabChangeCount(), c.countAfter) << c.changes << " changes";
    }
}

TEST_F(Skin, TabChangesOfTheFrameCountTowardTheInterstitial)
{
    started();
    // News, squad, videos, news, forum: four changes, then the fifth.
    for (const int tab : {1, 2, 0, 4})
        app->setSelectedIndex(tab);
    EXPECT_EQ(adverts.interstitialRequests(), 0);
    app->setSelectedIndex(5);
    // The filter is case-sensitive and keeps loadInterstitial and showInterstitial but drops init
    // and showBanner.
    EXPECT_EQ(adverts.calls.filter(QStringLiteral("Interstitial")), QStringList{loadCall()});
}

TEST_F(Skin, AReadyInterstitialIsShownWithoutANewLoad)
{
    skinnedTVNAWithAds &skin = started();
    adverts.ready = true;
    skin.doInterstitial();
    EXPECT_EQ(adverts.calls.filter(QStringLiteral("Interstitial")),
              QStringList{QStringLiteral("showInterstitial")});
    // Showing uses up the ready interstitial, so the same call now has to load one.
    skin.doInterstitial();
    EXPECT_EQ(adverts.calls.filter(QStringLiteral("Interstitial")),
              (QStringList{QStringLiteral("showInterstitial"), loadCall()}));
}

TEST_F(Skin, DelayedInterstitialLeavesTheTabCountAlone)
{
    skinnedTVNAWithAds &skin = started();
    for (int i = 0; i < 3; ++i)
        skin.updatePageCount();
    skin.delayedInterstitial(10);
    EXPECT_EQ(adverts.interstitialRequests(), 0) << "not before its time";
    ASSERT_TRUE(waitFor([&] { return skin.pendingDelays() == 0; }));
    EXPECT_EQ(adverts.interstitialRequests(), 1);
    EXPECT_EQ(skin.tabChangeCount(), 3);
    // Fourth change: it sends nothing more. The delayed interstitial did not reset the count, so
    // the next change is the fifth.
    skin.updatePageCount();
    EXPECT_EQ(adverts.interstitialRequests(), 1);
    skin.updatePageCount();
    EXPECT_EQ(adverts.interstitialRequests(), 2) << "the fifth change since start-up";
}

TEST_F(Skin, TwoDelayedCallsFireEachAtItsOwnTime)
{
    skinnedTVNAWithAds &skin = started();
    skin.delayedInterstitial(20);
    // The two delays lie far apart so that the state between them, one request sent and one timer
    // left, can be observed.
    skin.delayedInterstitial(250);
    EXPECT_EQ(skin.pendingDelays(), 2);
    ASSERT_TRUE(waitFor([&] { return adverts.interstitialRequests() == 1; }));
    EXPECT_EQ(skin.pendingDelays(), 1) << "the second has its own timer";
    ASSERT_TRUE(waitFor([&] { return adverts.interstitialRequests() == 2; }));
    EXPECT_EQ(skin.pendingDelays(), 0);
    spin(50);
    EXPECT_EQ(adverts.interstitialRequests(), 2);
}

TEST_F(Skin, PendingDelaysEndWithTheSkin)
{
    skinnedTVNAWithAds &skin = started();
    skin.delayedInterstitial(30);
    app.reset(); // the skin goes with its application
    // Runs well past the 30 ms, so a timer that outlived the skin would have sent its request by
    // now.
    spin(80);
    EXPECT_EQ(adverts.interstitialRequests(), 0);
}

TEST_F(Skin, EveryBannerSetsTheRoomAndFailuresChangeNothing)
{
    skinnedTVNAWithAds &skin = started();
    const double s = skin.scaleFactor();
    // The event carries device pixels. Cutting to int loses under one pixel, and rounding up
    // restores it: at scale 1.5, 112.5 becomes 112, and 112 / 1.5 = 74.67 gives 75.
    adverts.receive(AdKind::Banner, 480, int(75 * s));
    EXPECT_EQ(skin.adLabel()->height(), 75);
    EXPECT_EQ(skin.bannerRoomHeight(), 75);
    EXPECT_EQ(app->tabbedAreaHeight(), app->height() - 75);
    // QRect::bottom() is top plus height minus 1, hence the minus 1 for a label that touches the
    // skin's lower edge.
    EXPECT_EQ(skin.adLabel()->geometry().bottom(), skin.height() - 1);
    adverts.fail(AdKind::Banner);
    adverts.fail(AdKind::Interstitial);
    // An interstitial's 800 pixels must leave the banner's room at 75.
    adverts.receive(AdKind::Interstitial, 480, 800);
    EXPECT_EQ(skin.adLabel()->height(), 75);
    adverts.receive(AdKind::Banner, 480, int(50 * s)); // a later banner sets it again
    EXPECT_EQ(app->tabbedAreaHeight(), app->height() - 50);
    EXPECT_EQ(adverts.calls.size(), 2) << "no retry, no other call";
}

TEST_F(Skin, WithoutAdvertSupportNoRoomAndNoAdvertisingCall)
{
    adverts.supported = false;
    skinnedTVNAWithAds &skin = started();
    EXPECT_EQ(skin.adLabel()->height(), 0);
    for (int i = 0; i < 10; ++i)
        skin.updatePageCount();
    skin.delayedInterstitial(0);
    ASSERT_TRUE(waitFor([&] { return skin.pendingDelays() == 0; }));
    EXPECT_TRUE(adverts.calls.isEmpty());
}

TEST_F(Skin, NoAdvertisingCallBeforeTheConfigurationStartedIt)
{
    server.respond(ConfigPath, QByteArray(), 500);
    startApp();
    // Input is not waited for here, as a failed configuration may leave it disabled; the alert
    // marks the point where the failure has been handled.
    ASSERT_TRUE(waitFor([this] { return !alerts().isEmpty(); }));
    auto *skin = qobject_cast<skinnedTVNAWithAds *>(app->skin());
    ASSERT_NE(skin, nullptr);
    // Five changes reach the count that would otherwise send an interstitial.
    for (int i = 0; i < 5; ++i)
        skin->updatePageCount();
    skin->doInterstitial();
    EXPECT_TRUE(adverts.calls.isEmpty()) << "every call carries the configuration's ids";
    EXPECT_TRUE(ratePrompt.calls.isEmpty());
}

} // namespace
