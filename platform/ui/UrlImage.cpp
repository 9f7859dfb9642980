/*
 * Turns an address into a picture in two stages: the cache supplies an image decoded for the
 * widget's device pixels, and painting makes from it a pixmap that is fitted, rounded and kept. A
 * change of source drops the ticket, the image and the pixmap before the cache is asked again. The
 * pixmap is also emptied when the radius changes, and the next paint rebuilds it.
 */
#include "platform/ui/UrlImage.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace platform::ui {

UrlImage::UrlImage(ImageCache *cache, QWidget *parent) : QWidget(parent), m_cache(cache)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Taps go to the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

UrlImage::~UrlImage() = default;

void UrlImage::setSource(const std::optional<QString> &url)
{
    // Setting the same address again starts no new request, even if its picture never arrived.
    if (url == m_source)
        return;
    m_source = url;
    m_ticket.reset();
    // Read before the image is cleared, as it decides whether an old picture must be painted away.
    const bool hadPicture = hasPicture();
    m_image = QImage();
    m_scaled = QPixmap();
    const std::optional<QUrl> address = ImageCache::loadableUrl(url);
    if (address && m_cache) {
        const QSize shown = shownPixels();
        if (const QImage held = m_cache->cached(*address, shown); !held.isNull()) {
            showPicture(held);
            return;
        }
        m_ticket = m_cache->load(*address, shown, [this, expected = url](const QImage &image) {
            // The ticket goes with every change of address; this check only restates it.
            if (m_source == expected && !image.isNull())
                showPicture(image);
        });
    }
    if (hadPicture)
        update();
}

QSize UrlImage::shownPixels() const
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a fraction costs no pixel: 33 wide at ratio 1.25 is 41.25, which gives
    // 42.
    return {qCeil(width() * ratio), qCeil(height() * ratio)};
}

void UrlImage::showPicture(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    update();
    Q_EMIT pictureShown();
}

void UrlImage::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    m_scaled = QPixmap();
    update();
}

QRectF UrlImage::placement(const QSize &picture, const QRectF &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The 1.0 keeps small pictures at their own size. A 200 by 100 picture in a 100 by 100 box
    // gets scale 0.5, becomes 100 by 50 and starts 25 below the top.
    const qreal scale = std::min({1.0, box.width() / picture.width(), box.height() / picture.height()});
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    return {box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
            size.width(), size.height()};
}

QSize UrlImage::sizeHint() const
{
    return m_image.isNull() ? QSize(64, 64) : m_image.size();
}

void UrlImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const QRectF target = placement(m_image.size(), QRectF(rect()));
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Scaled once per box and kept, so that repaints while scrolling only copy pixels.
    if (m_scaled.isNull() || m_scaledFor != target.size() || m_scaledRatio != ratio) {
        // At ratio 2, a picture decoded 128 wide for a 64 wide box is placed 64 wide and needs 128
        // pixels, so it is used without scaling. The lower bound of one pixel keeps very thin
        // pictures from rounding to nothing.
        const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
        QImage scaled = m_image.size() == pixels
                            ? m_image
                            : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (m_cornerRadius > 0) {
            QImage rounded(pixels, QImage::Format_ARGB32_Premultiplied);
            rounded.fill(Qt::transparent);
            QPainter p(&rounded);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            // The path is in device pixels like the image, so the radius is multiplied by the
            // ratio too.
            clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), m_cornerRadius * ratio,
                                m_cornerRadius * ratio);
            p.setClipPath(clip);
            p.drawImage(0, 0, scaled);
            p.end();
            scaled = rounded;
        }
        m_scaled = QPixmap::fromImage(scaled);
        // Makes the pixmap draw at the target's logical size rather than at its pixel count.
        m_scaled.setDevicePixelRatio(ratio);
        m_scaledFor = target.size();
        m_scaledRatio = ratio;
    }
    QPainter p(this);
    p.drawPixmap(target.topLeft(), m_scaled);
}

} // namespace platform::ui
