/*
 * Shows one picture fetched by address, scaled to fit and with rounded corners. setSource clears
 * the old picture and then takes the new one from the shared cache or starts a request; finished
 * checks, decodes and shrinks the reply, stores it in the cache and asks for a repaint. Until
 * then, and after a failure, paintEvent draws nothing.
 */
#include "renderers/UserPicture.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

namespace {

// Shared by every row: a face scrolled out and back in is not fetched again.
QCache<QString, QImage> &pictureCache()
{
    static QCache<QString, QImage> cache(200);
    return cache;
}

} // namespace

UserPicture::UserPicture(platform::rpc::NetworkAccess *network, QWidget *parent)
    : QWidget(parent), m_network(network)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

UserPicture::~UserPicture() = default;

bool UserPicture::isFetchable(const std::optional<QString> &url)
{
    if (!url)
        return false;
    const QUrl parsed(*url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

void UserPicture::setSource(const std::optional<QString> &url)
{
    // The same address is left alone while loading or shown; after a failed load it is tried
    // again.
    if (url == m_source && (m_reply || !m_image.isNull()))
        return;
    m_source = url;
    m_reply.reset();
    m_image = QImage();
    update();
    if (!isFetchable(url) || !m_network)
        return;
    if (const QImage *cached = pictureCache().object(*url)) {
        m_image = *cached;
        // The update above is enough, as painting happens later, from the event loop.
        return;
    }
    m_reply = m_network->get(QUrl(*url, QUrl::StrictMode));
    connect(m_reply.get(), &QNetworkReply::finished, this, &UserPicture::finished);
}

void UserPicture::finished()
{
    if (!m_reply || !m_source)
        return;
    const platform::rpc::ReplyPtr reply = std::move(m_reply);
    if (reply->error() != QNetworkReply::NoError)
        return;
    // One byte past the limit is asked for, so an oversized reply shows itself without being read
    // whole.
    const QByteArray bytes = reply->read(MaxPictureBytes + 1);
    if (bytes.size() > MaxPictureBytes)
        return;
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return;
    // Kept at twice the box, enough for a sharp face on a dense screen.
    const QSize box = size().isEmpty() ? QSize(96, 96) : size() * 2;
    // In a 48 by 48 widget the box is 96 by 96, and a 400 by 200 picture becomes 96 by 48.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The cache owns the new image and deletes it on eviction; m_image is a separate value and
    // survives that.
    pictureCache().insert(*m_source, new QImage(image));
    m_image = image;
    update();
}

void UserPicture::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(target), 6, 6);
    p.setClipPath(clip);
    p.drawImage(target, m_image);
}
