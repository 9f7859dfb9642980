#pragma once
// Pictures built into the program (Qt resources), decoded by the format their name gives. An image
// read by content would first ask every image-format plugin whether it can read it, loading them all
// (TIFF, WebP, JPEG 2000 ...) on the process's first picture; built-in pictures need none of them.

#include <QIcon>
#include <QImage>
#include <QString>

namespace platform::ui {

// A null image when the resource is missing or not of the format its suffix names.
[[nodiscard]] QImage builtInImage(const QString &path);
// The icon of one built-in picture, visibly dimmed when disabled; a null icon when it cannot be read.
[[nodiscard]] QIcon builtInIcon(const QString &path);

} // namespace platform::ui
