#include "platform/ui/PictureGate.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <climits>

namespace platform::ui {

namespace {

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

[[nodiscard]] quint32 bigEndian32(QByteArrayView b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint32(quint8(b[at + 3]));
}

[[nodiscard]] int bigEndian16(QByteArrayView b, qsizetype at)
{
    return int(quint8(b[at])) << 8 | int(quint8(b[at + 1]));
}

[[nodiscard]] int littleEndian16(QByteArrayView b, qsizetype at)
{
    return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
}

std::optional<QSize> pngSize(QByteArrayView b)
{
    // The first chunk is IHDR, 13 bytes long: width and height come first.
    if (b.size() < 24 || bigEndian32(b, 8) != 13 || b.sliced(12, 4) != QByteArrayView("IHDR"))
        return std::nullopt;
    const auto side = [](quint32 v) { return int(std::min<quint32>(v, INT_MAX)); };
    return QSize(side(bigEndian32(b, 16)), side(bigEndian32(b, 20)));
}

std::optional<QSize> gifSize(QByteArrayView b)
{
    // The logical screen, then its colour table, then extensions up to the first frame. Qt's
    // decoder draws into the screen, or into the frame's extent when the screen gives no size, and
    // its size() reports neither faithfully, so both are read here and the larger counts.
    if (b.size() < 13)
        return std::nullopt;
    const QSize screen(littleEndian16(b, 6), littleEndian16(b, 8));
    const int flags = quint8(b[10]);
    qsizetype at = 13 + ((flags & 0x80) != 0 ? 3 * (qsizetype(2) << (flags & 7)) : 0);
    while (at < b.size()) {
        const int introducer = quint8(b[at]);
        if (introducer == 0x2c) { // image descriptor: left, top, width, height
            if (at + 9 > b.size())
                return std::nullopt;
            const QSize extent(littleEndian16(b, at + 1) + littleEndian16(b, at + 5),
                               littleEndian16(b, at + 3) + littleEndian16(b, at + 7));
            return screen.expandedTo(extent);
        }
        if (introducer != 0x21) // only extensions may come before the first frame
            return std::nullopt;
        at += 2; // introducer and label, then sub-blocks up to an empty one
        while (at < b.size() && b[at] != 0)
            at += 1 + quint8(b[at]);
        ++at;
    }
    return std::nullopt;
}

std::optional<QSize> jpegSize(QByteArrayView b)
{
    // Marker segments after the start of image, up to the first frame header (SOFn).
    qsizetype at = 2;
    while (at < b.size()) {
        if (quint8(b[at]) != 0xff)
            return std::nullopt;
        while (at < b.size() && quint8(b[at]) == 0xff) // fill bytes
            ++at;
        if (at >= b.size())
            return std::nullopt;
        const int marker = quint8(b[at++]);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length
        // Data before any frame header, the end, a second start, or a stuffed byte: no size here.
        if (marker == 0xda || marker == 0xd9 || marker == 0xd8 || marker == 0x00)
            return std::nullopt;
        if (at + 2 > b.size())
            return std::nullopt;
        const int length = bigEndian16(b, at);
        if (length < 2)
            return std::nullopt;
        const bool frameHeader =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frameHeader) {
            // Length, precision, height, width.
            if (length < 7 || at + 7 > b.size())
                return std::nullopt;
            return QSize(bigEndian16(b, at + 5), bigEndian16(b, at + 3));
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace

PictureGate::Format PictureGate::sniff(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(PngSignature, 8)))
        return Format::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return Format::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return Format::Gif;
    return Format::Unknown;
}

std::optional<QSize> PictureGate::headerSize(QByteArrayView bytes, Format format)
{
    if (sniff(bytes) != format)
        return std::nullopt;
    switch (format) {
    case Format::Png:
        return pngSize(bytes);
    case Format::Jpeg:
        return jpegSize(bytes);
    case Format::Gif:
        return gifSize(bytes);
    case Format::Unknown:
        break;
    }
    return std::nullopt;
}

int PictureGate::bytesPerPixel(QByteArrayView bytes, Format format)
{
    // IHDR's bit depth follows width and height; Qt decodes 16-bit PNGs at 16 bits a channel.
    if (format == Format::Png && sniff(bytes) == Format::Png && pngSize(bytes) && bytes.size() > 24 &&
        quint8(bytes[24]) == 16)
        return 8;
    return 4;
}

PictureGate::Verdict PictureGate::judge(const QSize &declared, int bytesPerPixel)
{
    if (declared.isEmpty())
        return Verdict::Malformed;
    if (declared.width() > MaxSide || declared.height() > MaxSide ||
        qint64(declared.width()) * declared.height() * std::max(bytesPerPixel, 4) > MaxDecodedBytes)
        return Verdict::TooLarge;
    return Verdict::Shown;
}

QSize PictureGate::boundFor(const QSize &shown)
{
    const QSize largest(MaxDecodedSide, MaxDecodedSide);
    return shown.isEmpty() ? largest : shown.boundedTo(largest);
}

QSize PictureGate::fitted(const QSize &declared, const QSize &bound)
{
    if (declared.width() <= bound.width() && declared.height() <= bound.height())
        return declared;
    return declared.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

PictureGate::Decoded PictureGate::decode(const QByteArray &bytes, const QSize &shown)
{
    Decoded out;
    out.format = sniff(bytes);
    if (out.format == Format::Unknown) {
        out.verdict = Verdict::Refused;
        return out;
    }
    const std::optional<QSize> header = headerSize(bytes, out.format);
    if (!header)
        return out; // Malformed
    out.declared = *header;
    const int pixelBytes = bytesPerPixel(bytes, out.format);
    out.verdict = judge(*header, pixelBytes);
    if (out.verdict != Verdict::Shown)
        return out;

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format the bytes begin with and no other: no guessing from content, and no falling back
    // to another reader when this one cannot read them.
    QImageReader reader(&buffer, formatName(out.format));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        out.verdict = Verdict::Malformed;
        return out;
    }
    // What Qt's reader makes of the header must pass as well.
    out.verdict = judge(stored.expandedTo(*header), pixelBytes);
    if (out.verdict != Verdict::Shown) {
        out.declared = stored.expandedTo(*header);
        return out;
    }
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    reader.setAutoTransform(true);
    const QSize bound = boundFor(shown);
    out.declared = turned ? stored.transposed() : stored;
    // PNG and JPEG scale while reading (JPEG in its own transform, at an eighth, a quarter or a
    // half); GIF's reported size is not always the one it decodes at, so it is scaled afterwards.
    if (out.format != Format::Gif) {
        const QSize target = fitted(out.declared, bound);
        if (target != out.declared)
            reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        out.verdict = Verdict::Malformed;
        return out;
    }
    if (out.format == Format::Gif)
        out.declared = image.size();
    if (image.width() > bound.width() || image.height() > bound.height())
        image = image.scaled(fitted(image.size(), bound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The formats the raster engine draws fastest.
    out.image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    out.verdict = out.image.isNull() ? Verdict::Malformed : Verdict::Shown;
    return out;
}

const char *PictureGate::formatName(Format format)
{
    switch (format) {
    case Format::Png:
        return "png";
    case Format::Jpeg:
        return "jpeg";
    case Format::Gif:
        return "gif";
    case Format::Unknown:
        break;
    }
    return "";
}

QString PictureGate::describe(const Decoded &decoded)
{
    const QString size =
        decoded.declared.isValid()
            ? QStringLiteral("%1x%2").arg(decoded.declared.width()).arg(decoded.declared.height())
            : QString();
    const QString format = QString::fromLatin1(formatName(decoded.format)).toUpper();
    switch (decoded.verdict) {
    case Verdict::Shown:
        return QStringLiteral("%1 %2").arg(format, size);
    case Verdict::Refused:
        return QStringLiteral("not a PNG, JPEG or GIF picture");
    case Verdict::TooLarge:
        return QStringLiteral("%1 of %2 pixels is too large").arg(format, size);
    case Verdict::Malformed:
        return QStringLiteral("%1 that cannot be read").arg(format);
    }
    return {};
}

} // namespace platform::ui
