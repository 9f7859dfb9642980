#include "platform/ui/CachedTextLabel.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace platform::ui {

namespace {

// Qt's raster engine caches glyphs below this many device pixels (QT_MAX_CACHED_GLYPH_SIZE).
constexpr qreal OutlineFromPixels = 64;

QCache<QString, QPixmap> &pictures()
{
    static QCache<QString, QPixmap> cache(CachedTextLabel::MaxPictures);
    static const bool clearedAtExit = [] {
        // Pixmaps go while the application that made them still exists.
        qAddPostRoutine([] { pictures().clear(); });
        return true;
    }();
    Q_UNUSED(clearedAtExit);
    return cache;
}

} // namespace

bool CachedTextLabel::drawsFromPicture() const
{
    const QFontInfo info(font());
    return !text().isEmpty() && frameWidth() == 0 && indent() <= 0 && shownText() == fullText() &&
           qreal(info.pixelSize()) * devicePixelRatioF() >= OutlineFromPixels;
}

int CachedTextLabel::pictureCount()
{
    return int(pictures().count());
}

void CachedTextLabel::paintEvent(QPaintEvent *e)
{
    if (!drawsFromPicture() || size().isEmpty()) {
        FittedLabel::paintEvent(e);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Everything QLabel's painting of a plain text depends on.
    const QPalette &colours = palette();
    const QString key = QStringLiteral("%1\u001f%2\u001f%3x%4@%5\u001f%6 %7 %8 %9 %10 %11\u001f%12")
                            .arg(text(), font().key())
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(int(alignment()))
                            .arg(int(wordWrap()))
                            .arg(margin())
                            .arg(indent())
                            .arg(frameStyle())
                            .arg(int(isEnabled()))
                            .arg(colours.color(foregroundRole()).name(QColor::HexArgb) + styleSheet());
    QPixmap *picture = pictures().object(key);
    if (!picture) {
        QPixmap drawn((QSizeF(size()) * ratio).toSize());
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        // A plain text as QLabel paints it (no frame, no indent: see drawsFromPicture), drawn
        // here rather than by rendering the label, which inside another render (a grab) would
        // paint on that render's painter instead.
        QPainter into(&drawn);
        into.setFont(font());
        const int m = margin();
        const QRect area = contentsRect().adjusted(m, m, -m, -m);
        int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
        if (wordWrap())
            flags |= Qt::TextWordWrap;
        style()->drawItemText(&into, area, flags, colours, isEnabled(), text(), foregroundRole());
        into.end();
        picture = new QPixmap(std::move(drawn));
        pictures().insert(key, picture);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, *picture);
}

} // namespace platform::ui
