#include "platform/ui/BuiltInImage.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace platform::ui {

QImage builtInImage(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    // By the given format only: no plugin is asked, so none is loaded for a format Qt decodes itself.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

constexpr qreal DisabledOpacity = 0.35;

} // namespace

QIcon builtInIcon(const QString &path)
{
    const QImage image = builtInImage(path);
    if (image.isNull())
        return {};
    QIcon icon(QPixmap::fromImage(image));
    // The button images are white on the dark bars, and the disabled copy Qt's style makes of a
    // white image is white too: a button with nothing to do would look as pressable as one with.
    QImage dimmed(image.size(), QImage::Format_ARGB32_Premultiplied);
    dimmed.setDevicePixelRatio(image.devicePixelRatio());
    dimmed.fill(Qt::transparent);
    QPainter painter(&dimmed);
    painter.setOpacity(DisabledOpacity);
    painter.drawImage(0, 0, image);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(dimmed), QIcon::Disabled);
    return icon;
}

} // namespace platform::ui
