/*
 * Calls from the app end up in plain public fields that a test reads directly, while the support
 * and readiness answers are fields the test sets. Events travel the other way: receive and fail
 * dispatch them to the app's listeners without touching the recorded state. Neither fake checks
 * its supported flag before recording, so a call made despite a false answer still shows up in the
 * list.
 */
#pragma once
// Fakes of the advertising and rate-prompt extensions for screen tests: they record every call
// and let the test play the network's part (adverts received or failed, an interstitial ready).

#include "platform/extensions/Adverts.h"
#include "platform/extensions/RatePrompt.h"

#include <QStringList>

#include <algorithm>

namespace testsupport {

class FakeAdverts final : public platform::extensions::Adverts {
public:
    bool supported = true;
    bool ready = false;
    QWidget *stage = nullptr;
    // Every call, in order: "init <id>", "showBanner", "loadInterstitial <id> <show>", "showInterstitial".
    QStringList calls;

    [[nodiscard]] bool isSupported() const override { return supported; }
    void setStage(QWidget *window) override { stage = window; }
    void init(const QString &bannerUnitId) override { calls << QStringLiteral("init ") + bannerUnitId; }
    void showBanner(BannerSize, HorizontalAlign h, VerticalAlign v) override
    {
        // The banner size is ignored, and bottomCentre describes the latest call only, so a later
        // banner placed elsewhere turns it false again.
        calls << QStringLiteral("showBanner");
        bottomCentre = h == HorizontalAlign::Centre && v == VerticalAlign::Bottom;
    }
    [[nodiscard]] bool isInterstitialReady() const override { return ready; }
    void showInterstitial() override
    {
        calls << QStringLiteral("showInterstitial");
        // Showing uses up the ready advert, so a test sets ready again before a second one. The
        // call is recorded even if ready was already false.
        ready = false;
    }
    void loadInterstitial(const QString &unitId, bool showWhenLoaded) override
    {
        // Both arguments are filled in one pass, so a percent sequence inside the unit id is not
        // replaced. Id "abc" with showWhenLoaded true gives "loadInterstitial abc show".
        calls << QStringLiteral("loadInterstitial %1 %2").arg(unitId, showWhenLoaded ? u"show" : u"keep");
    }

    // Matching is by prefix, so "showBanner" counts banners alone but "show" counts interstitials
    // too.
    [[nodiscard]] int count(const QString &prefix) const
    {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const QString &c) { return c.startsWith(prefix); }));
    }
    // Loads and shows are added up: one advert loaded with "keep" and then shown counts as 2.
    [[nodiscard]] int interstitialRequests() const
    {
        return count(QStringLiteral("loadInterstitial")) + count(QStringLiteral("showInterstitial"));
    }

    void receive(platform::extensions::AdKind kind, int width, int height)
    {
        dispatchEvent(platform::extensions::AdReceivedEvent(kind, width, height));
    }
    void fail(platform::extensions::AdKind kind) { dispatchEvent(platform::extensions::AdFailedEvent(kind)); }

    bool bottomCentre = false;
};

class FakeRatePrompt final : public platform::extensions::RatePrompt {
public:
    bool supported = true;
    QWidget *stage = nullptr;
    QStringList texts; // the six texts of the latest create
    int creates = 0;
    int launches = 0;
    // "create" and "launch", in order.
    QStringList calls;

    [[nodiscard]] bool isSupported() const override { return supported; }
    void setStage(QWidget *window) override { stage = window; }
    void create(const QString &storeId, const QString &title, const QString &message,
                const QString &rateLabel, const QString &laterLabel, const QString &neverLabel) override
    {
        // A second create overwrites these texts, while the counter and the call list keep both.
        texts = {storeId, title, message, rateLabel, laterLabel, neverLabel};
        ++creates;
        calls << QStringLiteral("create");
    }
    void incrementLaunches() override
    {
        ++launches;
        calls << QStringLiteral("launch");
    }
};

} // namespace testsupport
