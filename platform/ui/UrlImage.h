#pragma once
// A picture loaded from a web address, for list rows: scaled down (never up) to fit its box,
// centred, optionally with rounded corners. Only http and https addresses are loaded; any other
// address, or none, shows nothing and sends nothing. Rows are recycled, so a picture that
// arrives for an address the element no longer shows is dropped. The picture is decoded for the
// element's size when its address is set (in device pixels), so give it its size first.

#include "platform/ui/ImageCache.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace platform::ui {

class UrlImage : public QWidget {
    Q_OBJECT
public:
    // Without a cache the element shows nothing.
    explicit UrlImage(ImageCache *cache, QWidget *parent = nullptr);
    ~UrlImage() override;

    // Shows the picture at the address: at once when the cache holds it, otherwise when it arrives.
    // Setting the address already shown changes nothing.
    void setSource(const std::optional<QString> &url);
    [[nodiscard]] const std::optional<QString> &source() const { return m_source; }

    // The picture shown now, at its decoded size (at most the element's size in device pixels,
    // when it had one as its address was set); null while loading or when there is none.
    [[nodiscard]] const QImage &image() const { return m_image; }
    [[nodiscard]] bool hasPicture() const { return !m_image.isNull(); }
    [[nodiscard]] bool isLoading() const { return m_ticket.isActive(); }

    void setCornerRadius(qreal radius);
    [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }

    // Where the picture is drawn inside a box: scaled down to fit, aspect kept, centred.
    [[nodiscard]] static QRectF placement(const QSize &picture, const QRectF &box);

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    // A picture has just been shown (from the cache or the network).
    void pictureShown();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // The element's size in device pixels: the most a picture is decoded at for it.
    [[nodiscard]] QSize shownPixels() const;
    void showPicture(const QImage &image);

    QPointer<ImageCache> m_cache;
    std::optional<QString> m_source;
    ImageCache::Ticket m_ticket;
    QImage m_image;
    // The picture scaled for the box it was last drawn in.
    QPixmap m_scaled;
    QSizeF m_scaledFor;
    qreal m_scaledRatio = 0;
    qreal m_cornerRadius = 0;
};

} // namespace platform::ui
