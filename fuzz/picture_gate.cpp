// A picture's bytes through the gate the image cache puts before every decode: only PNG, JPEG and
// GIF by their own signature, a header within the limits, and a picture no larger than its box.
#include "FuzzSupport.h"

#include "platform/ui/PictureGate.h"

#include <QByteArray>
#include <QImage>

using platform::ui::PictureGate;

// The gate is asked step by step first, and decode() must then agree with those answers: the same
// format, no picture without a passing header, a refusal for an unknown format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::ensureApplication();
    // Wraps the fuzzer's buffer without copying it, so the bytes are valid only during this call
    // and have no guaranteed closing NUL.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    using Format = PictureGate::Format;
    using Verdict = PictureGate::Verdict;

    const Format format = PictureGate::sniff(bytes);
    switch (format) {
    case Format::Png:
        fuzzsupport::check(bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)), "PNG only by its signature");
        break;
    case Format::Jpeg:
        fuzzsupport::check(bytes.startsWith("\xff\xd8\xff"), "JPEG only by its signature");
        break;
    case Format::Gif:
        fuzzsupport::check(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"),
                           "GIF only by its signature");
        break;
    case Format::Unknown:
        break;
    }
    // Each format but the sniffed one is tried on the same bytes: a PNG must give no size when
    // read as JPEG or GIF.
    for (const Format other : {Format::Unknown, Format::Png, Format::Jpeg, Format::Gif})
        if (other != format)
            fuzzsupport::check(!PictureGate::headerSize(bytes, other),
                               "a header is read only in its own format");
    const std::optional<QSize> header = PictureGate::headerSize(bytes, format);
    fuzzsupport::check(format != Format::Unknown || !header, "no header without a format");
    const int pixelBytes = PictureGate::bytesPerPixel(bytes, format);
    fuzzsupport::check(pixelBytes == 4 || (pixelBytes == 8 && format == Format::Png),
                       "four bytes a pixel, or eight for a 16-bit PNG");
    // False both when no header was read and when judge() turns its size down.
    const bool headerPasses = header && PictureGate::judge(*header, pixelBytes) == Verdict::Shown;
    // Widening before the multiplication matters: 16384 x 16384 x 8 is 2147483648, one more than a
    // 32-bit int holds.
    if (headerPasses)
        fuzzsupport::check(
            header->width() <= PictureGate::MaxSide && header->height() <= PictureGate::MaxSide &&
                qint64(header->width()) * header->height() * pixelBytes <= PictureGate::MaxDecodedBytes,
            "a size judged worth decoding is within the limits");

    // Unequal sides make a mix-up of width and height visible: a 40 x 48 picture would fit a
    // swapped box but fails the check below.
    const QSize box(48, 40);
    const PictureGate::Decoded decoded = PictureGate::decode(bytes, box);
    const QImage &image = decoded.image;
    fuzzsupport::check(decoded.format == format, "decoded as the format sniffed");
    // Holds in both directions: a null picture with Shown fails, and so does a picture with
    // another verdict.
    fuzzsupport::check(image.isNull() == (decoded.verdict != Verdict::Shown), "a picture exactly when shown");
    if (format == Format::Unknown)
        fuzzsupport::check(decoded.verdict == Verdict::Refused, "anything but PNG, JPEG and GIF is refused");
    // One direction only: a passing header may still stand before broken pixel data, so a null
    // picture is no failure there.
    if (!headerPasses)
        fuzzsupport::check(image.isNull(), "nothing is decoded past a header that fails");
    if (!image.isNull()) {
        fuzzsupport::check(image.width() <= box.width() && image.height() <= box.height(),
                           "a picture is decoded no larger than its box");
        fuzzsupport::check(image.format() == QImage::Format_RGB32 ||
                               image.format() == QImage::Format_ARGB32_Premultiplied,
                           "a picture comes in a format the raster engine draws fast");
        fuzzsupport::check(PictureGate::judge(decoded.declared, pixelBytes) == Verdict::Shown,
                           "a shown picture declared a size within the limits");
    }
    return 0;
}
