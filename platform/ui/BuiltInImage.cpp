#include "platform/ui/BuiltInImage.h"

#include <QFileInfo>
#include <QImageReader>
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

// About 0.35 of the picture's coverage, in 256ths.
constexpr unsigned DisabledOpacity = 90;

} // namespace

QIcon builtInIcon(const QString &path)
{
    const QImage image = builtInImage(path);
    if (image.isNull())
        return {};
    QIcon icon(QPixmap::fromImage(image));
    // The button images are white on the dark bars, and the disabled copy Qt's style makes of a
    // white image is white too: a button with nothing to do would look as pressable as one with.
    // Dimmed by hand rather than with a painter: the program's first painter sets up the fonts,
    // which would then be paid for before the first request instead of at the first frame.
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < dimmed.height(); ++y) {
        uchar *line = dimmed.scanLine(y);
        for (qsizetype i = 0, n = qsizetype(dimmed.width()) * 4; i < n; ++i)
            line[i] = uchar((line[i] * DisabledOpacity) >> 8);
    }
    icon.addPixmap(QPixmap::fromImage(dimmed), QIcon::Disabled);
    return icon;
}

} // namespace platform::ui
