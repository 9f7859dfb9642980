#pragma once
// What a picture from outside passes before it is shown: its own first bytes name its format, and
// only PNG, JPEG and GIF are decoded (never SVG, nor any format that can name other files); its
// header declares a size worth decoding; and it is decoded at most at the size it is shown, under
// an allocation limit. Content type, address and Qt's own format detection play no part.
// Everything here is reentrant: the image cache decodes off the GUI thread.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace platform::ui {

class PictureGate {
public:
    enum class Format { Unknown, Png, Jpeg, Gif };
    enum class Verdict {
        Shown,     // decoded
        Refused,   // not one of the formats shown
        TooLarge,  // its header declares more than is worth decoding
        Malformed, // no readable header, or the decoder gave up
    };

    // No row shows more than this on a side: past it a picture is a banner or a bomb.
    static constexpr int MaxSide = 8192;
    // PNG and GIF are decoded whole before they are scaled (and a progressive JPEG keeps all its
    // coefficients), so what a picture costs goes with its area: 4096 x 4096 is 64 MiB at four
    // bytes a pixel and about a quarter of a second off the GUI thread. A phone's 12 megapixel
    // photo passes; 8000 x 8000 (64 megapixels) does not.
    static constexpr qint64 MaxPixels = qint64(4096) * 4096;
    // The allocation limit: the most the decoded picture may take, judged from the header before
    // decoding. Qt's own reader limit is process-wide, so it is left as it is (a backstop).
    static constexpr qint64 MaxDecodedBytes = MaxPixels * 4;
    // Pictures are never decoded larger than this on a side, whatever size they are shown at.
    static constexpr int MaxDecodedSide = 1024;

    struct Decoded {
        QImage image; // null unless shown
        Verdict verdict = Verdict::Malformed;
        Format format = Format::Unknown;
        QSize declared; // as the header gives it, once oriented; invalid when unread
    };

    // The format the bytes begin with.
    [[nodiscard]] static Format sniff(QByteArrayView bytes);
    // The size the header declares, read here from the bytes (PNG's IHDR, GIF's screen and first
    // frame, JPEG's frame header), or nothing when there is no such header before the data.
    [[nodiscard]] static std::optional<QSize> headerSize(QByteArrayView bytes, Format format);
    // The bytes a pixel takes once decoded: eight for a 16-bit PNG, four for the rest.
    [[nodiscard]] static int bytesPerPixel(QByteArrayView bytes, Format format);
    // Whether a declared size is worth decoding: Shown, TooLarge or (empty) Malformed.
    [[nodiscard]] static Verdict judge(const QSize &declared, int bytesPerPixel = 4);
    // The box a picture shown in `shown` device pixels is decoded into: at most MaxDecodedSide a
    // side; an empty or invalid size stands for that largest box.
    [[nodiscard]] static QSize boundFor(const QSize &shown);
    // The size a picture of `declared` pixels is decoded at to fit `bound`: scaled down (never up),
    // aspect kept, at least one pixel a side.
    [[nodiscard]] static QSize fitted(const QSize &declared, const QSize &bound);

    // Decodes a picture to fit `shown` (see boundFor) in the raster engine's fastest format.
    [[nodiscard]] static Decoded decode(const QByteArray &bytes, const QSize &shown);

    [[nodiscard]] static const char *formatName(Format format);
    // A few words for the log on why a picture is not shown.
    [[nodiscard]] static QString describe(const Decoded &decoded);
};

} // namespace platform::ui
