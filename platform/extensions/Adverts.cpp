/*
 * Draws placeholder adverts over one top-level window and reports them through events. Load
 * requests are ignored until init() has run on a supported instance; after that a single-shot
 * timer stands in for the load, and its callback dispatches either a failure or an arrival. An
 * interstitial goes from loading to ready to on screen, and m_showWhenLoaded carries a caller's
 * wish to show it across the wait. The widgets are children of the stage and held in QPointers, so
 * a window destroyed first takes them along and the pointers read null.
 */
#include "platform/extensions/Adverts.h"

#include "platform/extensions/StageOverlay.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace platform::extensions {

namespace {

const QString AdvertisementText = QStringLiteral("Advertisement");

QLabel *plainLabel(const QString &text, const QString &name, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // font() gives a read-only reference, so the change is made on a copy and set back.
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The house banner: a strip that says what it is.
class HouseBanner final : public QWidget {
public:
    explicit HouseBanner(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("houseBanner"));
        // A plain child widget paints no background of its own; without this the stage would show
        // through. The labels inherit the palette's text colour.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xf5, 0xb7, 0x00));
        pal.setColor(QPalette::WindowText, QColor(0x1a, 0x1a, 0x1a));
        setPalette(pal);
        auto *column = new QVBoxLayout(this);
        // In a strip 50 high these margins leave 44 for the 10-pixel tag and the 17-pixel
        // headline, which takes the height left over.
        column->setContentsMargins(8, 2, 8, 4);
        column->setSpacing(0);
        column->addWidget(plainLabel(AdvertisementText, QStringLiteral("bannerTag"), 10, this), 0,
                          Qt::AlignLeft);
        column->addWidget(
            plainLabel(QStringLiteral("Your advert here"), QStringLiteral("bannerHeadline"), 17, this), 1);
    }
};

// The full-window interstitial: a house advert with a close control.
class HouseInterstitial final : public QWidget {
public:
    HouseInterstitial(QWidget *parent, const std::function<void()> &close) : QWidget(parent)
    {
        setObjectName(QStringLiteral("houseInterstitial"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x14));
        pal.setColor(QPalette::WindowText, Qt::white);
        setPalette(pal);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(24, 16, 16, 32);
        auto *closeButton = new QPushButton(QStringLiteral("\u2715  Close"), this);
        closeButton->setObjectName(QStringLiteral("interstitialClose"));
        // A click must not take the keyboard focus away from the screen beneath.
        closeButton->setFocusPolicy(Qt::NoFocus);
        closeButton->setCursor(Qt::PointingHandCursor);
        connect(closeButton, &QPushButton::clicked, this, close);
        column->addWidget(closeButton, 0, Qt::AlignRight | Qt::AlignTop);
        // Spare height is split 1 to 2 by the two stretches, so the text sits above the middle: of
        // 300 spare pixels, 100 go above it and 200 below.
        column->addStretch(1);

        column->addWidget(plainLabel(AdvertisementText, QStringLiteral("interstitialTag"), 14, this));
        auto *headline = plainLabel(QStringLiteral("Your full-screen advert here"),
                                    QStringLiteral("interstitialHeadline"), 28, this);
        headline->setWordWrap(true);
        column->addWidget(headline);
        column->addStretch(2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0x10, 0x10, 0x14));
        // A frame round the advert's space, below the close control.
        p.setPen(QPen(QColor(0xf5, 0xb7, 0x00), 3));
        // On a 400 by 600 stage the frame runs from (18, 64) to (382, 576).
        p.drawRoundedRect(QRectF(rect()).adjusted(18, 64, -18, -24), 12, 12);
    }
};

} // namespace

HouseAdverts::HouseAdverts(bool supported, QObject *parent) : QObject(parent), m_supported(supported) {}

// The widgets belong to the stage, which may outlive this object, and the close callback captures
// this, so they must go now. Deleting a null pointer does nothing.
HouseAdverts::~HouseAdverts()
{
    delete m_banner.data();
    delete m_interstitial.data();
}

void HouseAdverts::setStage(QWidget *window)
{
    // Any widget of a window stands for its top level, so passing another child of the same window
    // changes nothing.
    QWidget *top = window ? window->window() : nullptr;
    if (top == m_stage)
        return;
    if (m_stage)
        m_stage->removeEventFilter(this);
    // These are children of the old stage. An interstitial on screen is lost with it, while a
    // wanted banner is made anew on the next stage.
    delete m_banner.data();
    delete m_interstitial.data();
    m_stage = top;
    if (m_stage)
        m_stage->installEventFilter(this);
    if (m_bannerWanted)
        placeBanner();
}

void HouseAdverts::init(const QString &bannerUnitId)
{
    // Leaves m_started false, so later banner and interstitial loads return at once and send no
    // event.
    if (!m_supported)
        return;
    m_bannerUnit = bannerUnitId;
    m_started = true;
}

// The flag is read when a load's delay ends, not when it starts, so a load already under way is
// affected too.
void HouseAdverts::setFailing(AdKind kind, bool failing)
{
    (kind == AdKind::Banner ? m_bannerFailing : m_interstitialFailing) = failing;
}

void HouseAdverts::showBanner(BannerSize, HorizontalAlign horizontal, VerticalAlign vertical)
{
    if (!m_started)
        return;
    m_horizontal = horizontal;
    m_vertical = vertical;
    // The house banner "arrives" like a network's would: a moment later, as an event.
    QTimer::singleShot(m_loadDelay, this, [this] {
        if (m_bannerFailing) {
            dispatchEvent(AdFailedEvent(AdKind::Banner));
            return;
        }
        m_bannerWanted = true;
        placeBanner();
        // Layout units become device pixels: 468 by 50 at a ratio of 1.5 is reported as 702 by 75.
        const qreal ratio = m_stage ? m_stage->devicePixelRatioF() : 1.0;
        const QSize logical = m_banner ? m_banner->size() : QSize(BannerMaxWidth, BannerHeight);
        dispatchEvent(AdReceivedEvent(AdKind::Banner, int(std::lround(logical.width() * ratio)),
                                      int(std::lround(logical.height() * ratio))));
    });
}

void HouseAdverts::placeBanner()
{
    if (!m_stage || !m_bannerWanted)
        return;
    if (!m_banner)
        m_banner = new HouseBanner(m_stage);
    // On a stage 800 wide the banner is 468 wide, with x at 166 for centre and 332 for right. On
    // one 360 wide it fills the width and x is 0 for each alignment.
    const int w = std::min(m_stage->width(), BannerMaxWidth);
    int x = 0;
    if (m_horizontal == HorizontalAlign::Centre)
        x = (m_stage->width() - w) / 2;
    else if (m_horizontal == HorizontalAlign::Right)
        x = m_stage->width() - w;
    const int y = m_vertical == VerticalAlign::Bottom ? m_stage->height() - BannerHeight : 0;
    m_banner->setGeometry(x, y, w, BannerHeight);
    m_banner->show();
    m_banner->raise();
    // Raising the banner would otherwise put it over an open interstitial.
    if (m_interstitial)
        m_interstitial->raise();
}

bool HouseAdverts::isInterstitialShowing() const
{
    // Also false while the stage is hidden, since isVisible() needs the ancestors shown.
    return m_interstitial && m_interstitial->isVisible();
}

QWidget *HouseAdverts::bannerWidget() const
{
    return m_banner;
}

QWidget *HouseAdverts::interstitialWidget() const
{
    return m_interstitial;
}

void HouseAdverts::loadInterstitial(const QString &unitId, bool showWhenLoaded)
{
    if (!m_started)
        return;
    m_interstitialUnit = unitId;
    if (m_ready) {
        // One has loaded already: nothing more to load.
        if (showWhenLoaded)
            showInterstitial();
        return;
    }
    // Wishes add up: a later call without showWhenLoaded does not cancel an earlier one that asked
    // to show.
    m_showWhenLoaded = m_showWhenLoaded || showWhenLoaded;
    if (m_loading)
        return; // joins the load under way
    m_loading = true;
    QTimer::singleShot(m_loadDelay, this, [this] { interstitialLoaded(); });
}

void HouseAdverts::interstitialLoaded()
{
    m_loading = false;
    // Taken and cleared before the outcome is known, so a failed load does not make the next one
    // show unasked.
    const bool show = std::exchange(m_showWhenLoaded, false);
    if (m_interstitialFailing) {
        dispatchEvent(AdFailedEvent(AdKind::Interstitial));
        return;
    }
    // Set before the event so that a listener may call showInterstitial() itself; the call below
    // then finds m_ready false and opens no second one.
    m_ready = true;
    const qreal ratio = m_stage ? m_stage->devicePixelRatioF() : 1.0;
    const QSize size = m_stage ? m_stage->size() : QSize();
    dispatchEvent(AdReceivedEvent(AdKind::Interstitial, int(std::lround(size.width() * ratio)),
                                  int(std::lround(size.height() * ratio))));
    if (show)
        showInterstitial();
}

void HouseAdverts::showInterstitial()
{
    if (!m_ready || !m_stage)
        return;
    // The loaded advert is spent even if another is still on screen. Without a stage the check
    // above leaves it ready.
    m_ready = false;
    if (m_interstitial)
        return; // one at a time
    openInterstitial();
}

void HouseAdverts::openInterstitial()
{
    m_interstitial = new HouseInterstitial(m_stage, [this] { closeInterstitial(); });
    m_interstitial->setGeometry(m_stage->rect());
    m_interstitial->show();
    m_interstitial->raise();
    ++m_shownCount;
    // While it is on screen it stays above native views that raise themselves, and the back key
    // closes it instead of reaching the screens beneath.
    new StageOverlay(m_interstitial, [this] { closeInterstitial(); });
}

void HouseAdverts::closeInterstitial()
{
    if (!m_interstitial)
        return;
    QWidget *leaving = m_interstitial;
    // Cleared before hide(), so a nested call returns at the check above.
    m_interstitial = nullptr;
    leaving->hide();
    // Later: the close control that called this belongs to it.
    leaving->deleteLater();
}

bool HouseAdverts::eventFilter(QObject *watched, QEvent *e)
{
    // The stage already has its new size when this event arrives. Returning false lets the window
    // handle the resize as well.
    if (watched == m_stage && e->type() == QEvent::Resize) {
        placeBanner();
        if (m_interstitial)
            m_interstitial->setGeometry(m_stage->rect());
        return false;
    }
    return false;
}

} // namespace platform::extensions
