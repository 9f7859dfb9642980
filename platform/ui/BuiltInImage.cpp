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

QIcon builtInIcon(const QString &path)
{
    const QImage image = builtInImage(path);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace platform::ui
