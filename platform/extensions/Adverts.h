#pragma once
// Advertising as the app uses it: one banner at a screen edge and full-window interstitials,
// each for an ad unit id, with "received" and "failed to receive" events. HouseAdverts is the
// desktop stand-in: it draws house adverts locally and makes no network request.

#include "platform/events/EventDispatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform::extensions {

enum class AdKind { Banner, Interstitial };

// An advert arrived. Sizes in device pixels.
class AdReceivedEvent final : public Event {
public:
    static inline const EventKey Type{"ads.received"};
    AdReceivedEvent(AdKind kind, int width, int height)
        : Event(Type), m_kind(kind), m_width(width), m_height(height)
    {
    }
    [[nodiscard]] AdKind kind() const { return m_kind; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }

private:
    AdKind m_kind;
    int m_width;
    int m_height;
};

// An advert could not be had.
class AdFailedEvent final : public Event {
public:
    static inline const EventKey Type{"ads.failedToReceive"};
    explicit AdFailedEvent(AdKind kind) : Event(Type), m_kind(kind) {}
    [[nodiscard]] AdKind kind() const { return m_kind; }

private:
    AdKind m_kind;
};

class Adverts : public EventDispatcher {
public:
    enum class BannerSize { Smart };
    enum class HorizontalAlign { Left, Centre, Right };
    enum class VerticalAlign { Top, Bottom };

    ~Adverts() override = default;

    // Whether adverts can be shown at all on this device and in this run.
    [[nodiscard]] virtual bool isSupported() const = 0;
    // The window the adverts lie over; nullptr takes them off.
    virtual void setStage(QWidget *window) = 0;
    // Starts advertising with the banner's ad unit id. Unit ids are never logged or shown.
    virtual void init(const QString &bannerUnitId) = 0;
    virtual void showBanner(BannerSize size, HorizontalAlign horizontal, VerticalAlign vertical) = 0;

    [[nodiscard]] virtual bool isInterstitialReady() const = 0;
    // Shows the interstitial that is ready; nothing when none is.
    virtual void showInterstitial() = 0;
    // Loads an interstitial for the unit id; with showWhenLoaded it shows as soon as it arrives.
    virtual void loadInterstitial(const QString &unitId, bool showWhenLoaded) = 0;
};

// The desktop stand-in. The banner is a house advert drawn at the chosen edge of the stage; an
// interstitial "loads" after a short delay and then covers the whole stage until its close
// control (or the back key) is pressed. One interstitial shows at a time: requests while one is
// loading join that load, requests while one is on screen are dropped.
class HouseAdverts final : public QObject, public Adverts {
    Q_OBJECT
public:
    static constexpr int DefaultLoadDelayMs = 400;
    // Height of the house banner, in layout units (the window's logical pixels).
    static constexpr int BannerHeight = 50;
    static constexpr int BannerMaxWidth = 468;

    explicit HouseAdverts(bool supported = true, QObject *parent = nullptr);
    ~HouseAdverts() override;

    [[nodiscard]] bool isSupported() const override { return m_supported; }
    void setStage(QWidget *window) override;
    void init(const QString &bannerUnitId) override;
    void showBanner(BannerSize size, HorizontalAlign horizontal, VerticalAlign vertical) override;
    [[nodiscard]] bool isInterstitialReady() const override { return m_ready; }
    void showInterstitial() override;
    void loadInterstitial(const QString &unitId, bool showWhenLoaded) override;

    // For tests and the demo.
    void setLoadDelay(int ms) { m_loadDelay = std::max(0, ms); }
    // Every later load of that kind fails to receive (until switched off again).
    void setFailing(AdKind kind, bool failing);
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isInterstitialLoading() const { return m_loading; }
    [[nodiscard]] bool isInterstitialShowing() const;
    [[nodiscard]] int interstitialsShown() const { return m_shownCount; }
    [[nodiscard]] QWidget *bannerWidget() const;
    [[nodiscard]] QWidget *interstitialWidget() const;
    // Closes the interstitial on screen, as its close control does.
    void closeInterstitial();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void placeBanner();
    void interstitialLoaded();
    void openInterstitial();

    bool m_supported;
    bool m_started = false;
    bool m_bannerWanted = false;
    bool m_bannerFailing = false;
    bool m_interstitialFailing = false;
    bool m_loading = false;
    bool m_showWhenLoaded = false;
    bool m_ready = false;
    int m_loadDelay = DefaultLoadDelayMs;
    int m_shownCount = 0;
    HorizontalAlign m_horizontal = HorizontalAlign::Centre;
    VerticalAlign m_vertical = VerticalAlign::Bottom;
    // Kept only to pass on; a house advert needs no unit.
    QString m_bannerUnit;
    QString m_interstitialUnit;
    QPointer<QWidget> m_stage;
    QPointer<QWidget> m_banner;
    QPointer<QWidget> m_interstitial;
};

} // namespace platform::extensions
