#pragma once
// The application skin: the window's background artwork behind a gradient in the club's
// colour, the room kept free at the bottom of the window for the banner advert, and all
// advertising (banner and interstitials) and the rate prompt.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/Skin.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class ClubConfig1;
struct AppContext;

class skinnedTVNAWithAds : public platform::ui::Skin {
    Q_OBJECT
public:
    static inline const QString RateMessage = QStringLiteral("If you like this app, please rate it 5 stars!");
    static inline const QString RateAccept = QStringLiteral("Rate it");
    static inline const QString RateLater = QStringLiteral("Later");
    static inline const QString RateNever = QStringLiteral("Never");
    // Tab changes per interstitial.
    static constexpr int ChangesPerInterstitial = 5;

    explicit skinnedTVNAWithAds(AppContext &context, QWidget *parent = nullptr);
    ~skinnedTVNAWithAds() override;

    // Once, when the club configuration has arrived.
    virtual void initSkin();
    // On every change of the selected tab.
    virtual void updatePageCount();
    // An interstitial `delay` milliseconds from now.
    virtual void delayedInterstitial(int delay);

    void initAds();
    void doInterstitial();
    // Runs `function` once, `delay` milliseconds from now, on a timer of its own.
    void delayedFunctionCall(int delay, std::function<void()> function);

    // "Rate " + clubName + " News"; an absent name counts as the empty text.
    [[nodiscard]] static QString rateTitle(const std::optional<QString> &clubName);
    // The banner room, in layout units, for a banner `heightPixels` device pixels high: never less
    // than the banner, so that it cannot cover the tabbed area. A scale that is zero, negative or
    // not finite counts as 1.
    [[nodiscard]] static int bannerRoomFor(int heightPixels, double scaleFactor);

    [[nodiscard]] QLabel *adLabel() const { return m_adLabel; }
    [[nodiscard]] platform::ui::TabbedViewNavigatorApplication *theParent() const { return m_theParent; }
    [[nodiscard]] double scaleFactor() const { return m_scaleFactor; }
    [[nodiscard]] QColor grad1() const { return m_grad1; }
    [[nodiscard]] QColor grad2() const { return m_grad2; }
    [[nodiscard]] int tabChangeCount() const { return m_tabChangeCount; }
    // Delay timers started and not yet fired.
    [[nodiscard]] int pendingDelays() const { return m_pendingDelays; }

    // Starts drawing the artwork for a skin of this size on another thread (see background).
    static void prepareArtwork(const QSize &size, qreal ratio);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void attached() override;
    void delayedInterstitial_tickHandler();

private:
    [[nodiscard]] std::shared_ptr<ClubConfig1> config() const;
    // Where the artwork lies in a skin of this size: scaled to cover it, centred.
    [[nodiscard]] static QRectF artworkBox(const QSize &size);
    void setAdLabelHeight(int height);

    AppContext &m_context;
    QLabel *m_adLabel;
    QPointer<platform::ui::TabbedViewNavigatorApplication> m_theParent;
    double m_scaleFactor = 1;
    QColor m_grad1{0, 0, 0};
    QColor m_grad2{0, 0, 0};
    // Ad unit ids: never logged or shown.
    QString m_gid;
    QString m_interstitialGid;
    int m_tabChangeCount = 0;
    int m_pendingDelays = 0;
    bool m_adsStarted = false;
    platform::Subscriptions m_adSubscriptions;
};
