#include "skins/skinnedTVNAWithAds.h"

#include "AppContext.h"
#include "background.h"
#include "configs/ClubConfig.h"
#include "skins/Palette.h"
#include "valueObjects/ClubConfig1.h"

#include "platform/extensions/Adverts.h"
#include "platform/extensions/RatePrompt.h"
#include "platform/ui/TabbedViewNavigatorApplication.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <cmath>

using namespace platform;
using extensions::Adverts;

skinnedTVNAWithAds::skinnedTVNAWithAds(AppContext &context, QWidget *parent)
    : platform::ui::Skin(parent), m_context(context), m_adLabel(new QLabel(this))
{
    m_adLabel->setObjectName(QStringLiteral("adLabel"));
    // Before the first banner the room is closed: nothing waits for an advert that may never come.
    setAdLabelHeight(0);
    // The ids the configuration replaces before the first advertising call.
    m_gid = context.settings.bannerAdId;
    m_interstitialGid = context.settings.interstitialAdId;
}

skinnedTVNAWithAds::~skinnedTVNAWithAds() = default;

std::shared_ptr<ClubConfig1> skinnedTVNAWithAds::config() const
{
    return m_context.clubConfig.theConfig;
}

QString skinnedTVNAWithAds::rateTitle(const std::optional<QString> &clubName)
{
    return QStringLiteral("Rate ") + clubName.value_or(QString()) + QStringLiteral(" News");
}

int skinnedTVNAWithAds::bannerRoomFor(int heightPixels, double scaleFactor)
{
    if (!std::isfinite(scaleFactor) || scaleFactor <= 0)
        scaleFactor = 1;
    const double units = std::max(0, heightPixels) / scaleFactor;
    // Up to the next whole unit (a hair of rounding error aside): the room must hold the banner.
    return int(std::ceil(units - 1e-9));
}

void skinnedTVNAWithAds::initSkin()
{
    m_theParent = hostComponent();
    m_scaleFactor = m_theParent ? m_theParent->densityScale() : 1;

    const std::shared_ptr<ClubConfig1> cfg = config();
    const int colour = ClubConfig::colourNumber(cfg ? cfg->mainColour1() : std::nullopt);
    m_grad1 = QColor(QRgb(colour));
    m_grad2 = QColor(QRgb(colour));
    update();

    // Whatever the configuration holds, empty or missing included: the built-in ids are no fallback.
    m_gid = cfg ? cfg->bannerAdId().value_or(QString()) : QString();
    m_interstitialGid = cfg ? cfg->interstitialAdId().value_or(QString()) : QString();

    initAds();

    extensions::RatePrompt *prompt = m_context.ratePrompt;
    if (prompt && prompt->isSupported()) {
        prompt->setStage(m_theParent);
        prompt->create(QString(), rateTitle(cfg ? cfg->clubName() : std::nullopt), RateMessage, RateAccept,
                       RateLater, RateNever);
        prompt->incrementLaunches();
    }
}

void skinnedTVNAWithAds::initAds()
{
    Adverts *ads = m_context.adverts;
    if (!ads || !ads->isSupported()) {
        setAdLabelHeight(0);
        return;
    }
    ads->setStage(m_theParent);
    ads->init(m_gid);
    m_adSubscriptions = {};
    // A missing advert changes nothing: no message, no retry, the room as it is.
    m_adSubscriptions += listen<extensions::AdFailedEvent>(*ads, [](const extensions::AdFailedEvent &) {});
    m_adSubscriptions +=
        listen<extensions::AdReceivedEvent>(*ads, [this](const extensions::AdReceivedEvent &e) {
            if (e.kind() == extensions::AdKind::Banner)
                setAdLabelHeight(bannerRoomFor(e.height(), m_scaleFactor));
        });
    m_adsStarted = true;
    ads->showBanner(Adverts::BannerSize::Smart, Adverts::HorizontalAlign::Centre,
                    Adverts::VerticalAlign::Bottom);
}

void skinnedTVNAWithAds::updatePageCount()
{
    ++m_tabChangeCount;
    if (m_tabChangeCount >= ChangesPerInterstitial) {
        doInterstitial();
        m_tabChangeCount = 0;
    }
}

void skinnedTVNAWithAds::doInterstitial()
{
    Adverts *ads = m_context.adverts;
    // Also nothing before advertising has started: every call must carry the configuration's ids.
    if (!ads || !ads->isSupported() || !m_adsStarted)
        return;
    if (ads->isInterstitialReady())
        ads->showInterstitial();
    else
        ads->loadInterstitial(m_interstitialGid, true);
}

void skinnedTVNAWithAds::delayedInterstitial(int delay)
{
    delayedFunctionCall(delay, [this] { delayedInterstitial_tickHandler(); });
}

void skinnedTVNAWithAds::delayedInterstitial_tickHandler()
{
    doInterstitial();
}

void skinnedTVNAWithAds::delayedFunctionCall(int delay, std::function<void()> function)
{
    // Each call has its own timer, owned by the skin: none outlives it, none cancels another.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(std::max(0, delay));
    ++m_pendingDelays;
    connect(timer, &QTimer::timeout, this, [this, timer, function = std::move(function)] {
        timer->stop();
        timer->disconnect(this);
        timer->deleteLater();
        --m_pendingDelays;
        function();
    });
    timer->start();
}

void skinnedTVNAWithAds::setAdLabelHeight(int height)
{
    height = std::max(0, height);
    m_adLabel->setFixedHeight(height);
    m_adLabel->setGeometry(0, this->height() - height, width(), height);
    setBannerRoomHeight(height);
}

void skinnedTVNAWithAds::resizeEvent(QResizeEvent *e)
{
    platform::ui::Skin::resizeEvent(e);
    m_adLabel->setGeometry(0, height() - m_adLabel->height(), width(), m_adLabel->height());
}

QRectF skinnedTVNAWithAds::artworkBox(const QSize &size)
{
    const QSizeF box = QSizeF(background::ViewBox).scaled(size, Qt::KeepAspectRatioByExpanding);
    return {QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box};
}

void skinnedTVNAWithAds::attached()
{
    // The skin covers its host: the artwork for the host's size is drawn while the rest of the
    // window is built, not at the first paint.
    if (auto *host = hostComponent())
        prepareArtwork(host->size(), host->devicePixelRatioF());
}

void skinnedTVNAWithAds::prepareArtwork(const QSize &size, qreal ratio)
{
    background::prepare(artworkBox(size).size().toSize(), ratio);
}

void skinnedTVNAWithAds::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fill first: the artwork keeps its aspect and may not reach every edge.
    painter.fillRect(rect(), palette::Window);
    background::paint(painter, artworkBox(size()));
    // The club colour over the artwork, light at the top so that the drawing shows through.
    QLinearGradient gradient(0, 0, 0, height());
    QColor top = m_grad1;
    top.setAlphaF(0.55f);
    QColor bottom = m_grad2;
    bottom.setAlphaF(0.9f);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect(), gradient);
}
