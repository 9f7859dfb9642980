// The gate before every picture decode: the format by the bytes' own signature, the size their
// header declares (read here, and read by Qt), the limits, and a decode at the size shown.
#include "platform/ui/PictureGate.h"
#include "ui/PictureCorpus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <climits>
#include <optional>

// Sizes in failures as 48x36.
static void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

using platform::ui::PictureGate;
using Format = PictureGate::Format;
using Verdict = PictureGate::Verdict;

namespace {

using picturecorpus::corpusFile;
using picturecorpus::generatedFile;

// Makes a picture of one colour in memory, for sizes and formats that need no file in the corpus.
// The format is the name Qt's image writer knows, such as PNG or BMP.
QByteArray encoded(QSize size, const char *format, QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(QColor(20, 120, 200, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into bytes and has to be open before save() uses it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(PictureGate, KnowsAFormatOnlyByItsSignature)
{
    // Near misses stand beside the real signatures: a byte missing, a space in front, another
    // version number, or the wrong case must each give Unknown.
    const struct {
        QByteArray bytes;
        Format format;
    } cases[] = {
        {QByteArray("\x89PNG\r\n\x1a\n", 8), Format::Png},
        {QByteArray("\x89PNG\r\n\x1a", 7), Format::Unknown}, // one byte short
        {QByteArray(" \x89PNG\r\n\x1a\n", 9), Format::Unknown},
        {"\xff\xd8\xff\xe0", Format::Jpeg},
        {"\xff\xd8", Format::Unknown},
        {"GIF87a", Format::Gif},
        {"GIF89a", Format::Gif},
        {"GIF88a", Format::Unknown},
        {"gif89a", Format::Unknown},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", Format::Unknown},
        {"<?xml version=\"1.0\"?><svg/>", Format::Unknown},
        {"\x1f\x8b\x08", Format::Unknown}, // SVGZ and any gzip
        {"BM", Format::Unknown},
        {"RIFF\x10\x00\x00\x00WEBP", Format::Unknown},
        {"II*", Format::Unknown},
        {"/* XPM */", Format::Unknown},
        {"", Format::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureGate::sniff(c.bytes), c.format) << c.bytes.toHex().constData();
    // The same check on whole files. The expected format follows from the file's ending, and the
    // svg, svgz and bmp files fall through to Unknown.
    for (const char *name :
         {"normal.png", "normal.jpg", "normal.gif", "plain.svg", "small.svgz", "other.bmp"})
        EXPECT_EQ(PictureGate::sniff(corpusFile(name)), QByteArrayView(name).endsWith(".png")   ? Format::Png
                                                        : QByteArrayView(name).endsWith(".jpg") ? Format::Jpeg
                                                        : QByteArrayView(name).endsWith(".gif")
                                                            ? Format::Gif
                                                            : Format::Unknown)
            << name;
}

TEST(PictureGate, ReadsTheDeclaredSizeFromTheHeaderOrNothing)
{
    const struct {
        const char *file;
        // No value means that the header could not be read. That differs from a size with a zero
        // side, which was read and is left for judge() to turn down. A side of INT_MAX is still
        // positive, so it is later judged too large and not malformed.
        std::optional<QSize> size;
    } cases[] = {
        {"normal.png", QSize(48, 36)},
        {"normal.jpg", QSize(48, 36)},
        {"normal-progressive.jpg", QSize(120, 150)},
        {"normal.gif", QSize(40, 30)},
        {"jpeg-exif-rotated.jpg", QSize(48, 36)}, // as stored, before its orientation
        {"png-ihdr-100000.png", QSize(100000, 100000)},
        {"png-ihdr-2pow31.png", QSize(INT_MAX, 8)},
        {"png-ihdr-zero.png", QSize(0, 0)},
        {"jpeg-sof-65500.jpg", QSize(65500, 65500)},
        {"jpeg-sof-zero-height.jpg", QSize(48, 0)},
        {"gif-screen-65535.gif", QSize(65535, 65535)},
        {"gif-screen-zero.gif", QSize(40, 30)},             // the frame's extent
        {"gif-frame-past-screen.gif", QSize(60040, 60030)}, // the larger of screen and frame
        {"png-chunk-not-ihdr.png", std::nullopt},
        {"png-truncated-header.png", std::nullopt},
        {"png-truncated-signature.png", std::nullopt},
        {"jpeg-truncated-header.jpg", std::nullopt},
        {"jpeg-long-segment.jpg", std::nullopt},
        {"jpeg-signature-only.jpg", std::nullopt},
        {"jpeg-signature-then-html.jpg", std::nullopt},
        {"gif-truncated-header.gif", std::nullopt},
        {"gif-signature-only.gif", std::nullopt},
        {"plain.svg", std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = corpusFile(c.file);
        // Sniffs first and reads the header in the format found. plain.svg is sniffed as Unknown,
        // so it has no size even though nothing in it is cut short.
        EXPECT_EQ(PictureGate::headerSize(bytes, PictureGate::sniff(bytes)), c.size) << c.file;
    }
    // A header is read only in the format the bytes begin with.
    EXPECT_EQ(PictureGate::headerSize(corpusFile("normal.png"), Format::Jpeg), std::nullopt);
    // Naming the wrong format gives nothing, so a caller cannot have the bytes read as something
    // their signature does not say.
    EXPECT_EQ(PictureGate::headerSize(corpusFile("normal.gif"), Format::Png), std::nullopt);
}

TEST(PictureGate, JudgesADeclaredSizeByItsSidesAndItsArea)
{
    const struct {
        // A side may be up to 8192 and the area up to 4096 * 4096 = 16777216 pixels. 8192 x 2048
        // has exactly that area, while 4097 x 4096 is 4096 pixels over. INT_MAX on both sides
        // gives about 2^62 pixels, which no longer fits in 64 signed bits once multiplied by four
        // bytes.
        QSize size;
        Verdict verdict;
    } cases[] = {
        {{48, 36}, Verdict::Shown},
        {{4096, 4096}, Verdict::Shown},    // the area limit exactly
        {{8192, 2048}, Verdict::Shown},    // the side limit and the area limit
        {{4097, 4096}, Verdict::TooLarge}, // one column past the area
        {{5792, 5792}, Verdict::TooLarge}, // what Qt's own limit lets through
        {{8193, 1}, Verdict::TooLarge},    // past the side
        {{1, 8193}, Verdict::TooLarge},
        {{16384, 16384}, Verdict::TooLarge},
        {{INT_MAX, INT_MAX}, Verdict::TooLarge}, // no overflow
        {{0, 0}, Verdict::Malformed},
        {{48, 0}, Verdict::Malformed},
        {{-1, 5}, Verdict::Malformed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureGate::judge(c.size), c.verdict) << c.size.width() << 'x' << c.size.height();

    // At eight bytes a pixel the same budget holds half the area.
    EXPECT_EQ(PictureGate::judge({2896, 2896}, 8), Verdict::Shown);
    // The budget is 16777216 * 4 = 67108864 bytes. At eight bytes a pixel 2896 x 2896 takes
    // 67094528 and fits, while 2900 x 2900 takes 67280000 and does not.
    EXPECT_EQ(PictureGate::judge({2900, 2900}, 8), Verdict::TooLarge);
    EXPECT_EQ(PictureGate::judge({4096, 4096}, 1), Verdict::Shown); // never less than four
    // With one byte a pixel taken literally this would be about a quarter of the budget. It is
    // still too large, because the count is raised to four.
    EXPECT_EQ(PictureGate::judge({4097, 4096}, 1), Verdict::TooLarge);
    EXPECT_EQ(PictureGate::bytesPerPixel(generatedFile("png-2900-rgba16.png"), Format::Png), 8);
    // 16-bit gray is counted with eight bytes, like 16-bit RGBA, although the file holds just two
    // for each pixel.
    EXPECT_EQ(PictureGate::bytesPerPixel(corpusFile("normal-gray16.png"), Format::Png), 8);
    EXPECT_EQ(PictureGate::bytesPerPixel(corpusFile("normal.png"), Format::Png), 4);
    EXPECT_EQ(PictureGate::bytesPerPixel(corpusFile("normal.jpg"), Format::Jpeg), 4);
    // A header that is cut short gives the ordinary four bytes and no error. Such a file is turned
    // down for its missing size instead, as the decode cases show.
    EXPECT_EQ(PictureGate::bytesPerPixel(corpusFile("png-truncated-header.png"), Format::Png), 4);
}

TEST(PictureGate, FitsAPictureIntoTheBoxItIsShownInNeverLarger)
{
    // The bound used when there is no box to fit into. An invalid size or one with a zero side
    // counts as no box.
    const QSize largest(PictureGate::MaxDecodedSide, PictureGate::MaxDecodedSide);
    EXPECT_EQ(PictureGate::boundFor(QSize()), largest);
    EXPECT_EQ(PictureGate::boundFor(QSize(0, 50)), largest);
    EXPECT_EQ(PictureGate::boundFor(QSize(176, 220)), QSize(176, 220));
    // Each side is limited by itself: the width is cut to the maximum and the height stays at 200,
    // so the bound need not keep the box's proportions.
    EXPECT_EQ(PictureGate::boundFor(QSize(3000, 200)), QSize(PictureGate::MaxDecodedSide, 200));

    // The tighter side sets the scale, and fractions are dropped. 4000 x 3000 in 88 x 110 is
    // scaled by 88 / 4000, which gives 88 x 66. 300 x 900 is scaled by 110 / 900, which gives a
    // width of 36.67 and so 36. The height of 8192 x 1 would come out as 0 and is raised to 1.
    const struct {
        QSize picture;
        QSize bound;
        QSize fitted;
    } cases[] = {
        {{4000, 3000}, {88, 110}, {88, 66}}, {{300, 900}, {88, 110}, {36, 110}},
        {{40, 30}, {88, 110}, {40, 30}},                                      // never up
        {{88, 110}, {88, 110}, {88, 110}},   {{8192, 1}, {88, 110}, {88, 1}}, // at least a pixel
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureGate::fitted(c.picture, c.bound), c.fitted)
            << c.picture.width() << 'x' << c.picture.height();
}

TEST(PictureGate, DecodesOnlyPngJpegAndGifAtTheSizeShown)
{
    const struct {
        const char *name;
        QByteArray bytes;
        // The box the picture is to be shown in. Left empty it stands for the largest bound, which
        // turns 1500 x 3000 into 512 x 1024.
        QSize shown;
        // Refused means that the bytes start with no known signature, which includes empty input.
        // Malformed means that the signature is known but what follows cannot be read as that
        // format. TooLarge means that the size was read and is over a limit.
        Verdict verdict;
        // The size after decoding. A turned JPEG is fitted upright: 36 x 48 fills the 18 x 24 box,
        // where the stored 48 x 36 would have come out wider than high.
        QSize size;
    } cases[] = {
        {"png", encoded({600, 400}, "PNG"), {88, 110}, Verdict::Shown, {88, 58}},
        {"jpeg", encoded({600, 400}, "JPEG"), {88, 110}, Verdict::Shown, {88, 58}},
        {"large jpeg", generatedFile("jpeg-4000x3000.jpg"), {176, 220}, Verdict::Shown, {176, 132}},
        {"gif", corpusFile("normal.gif"), {20, 20}, Verdict::Shown, {20, 15}},
        {"small png", corpusFile("normal.png"), {88, 110}, Verdict::Shown, {48, 36}},
        {"no box", encoded({1500, 3000}, "PNG"), {}, Verdict::Shown, {512, 1024}},
        // Turned by its orientation: decoded upright, at the size shown.
        {"rotated jpeg", corpusFile("jpeg-exif-rotated.jpg"), {}, Verdict::Shown, {36, 48}},
        {"rotated jpeg, scaled", corpusFile("jpeg-exif-rotated.jpg"), {18, 24}, Verdict::Shown, {18, 24}},
        {"svg", corpusFile("plain.svg"), {88, 110}, Verdict::Refused, {}},
        {"svgz", corpusFile("small.svgz"), {88, 110}, Verdict::Refused, {}},
        {"bmp", encoded({40, 40}, "BMP"), {88, 110}, Verdict::Refused, {}},
        {"xpm", corpusFile("other.xpm"), {88, 110}, Verdict::Refused, {}},
        // A PNG signature is no licence for another reader.
        {"svg after a png signature",
         corpusFile("png-signature-then-svg.png"),
         {88, 110},
         Verdict::Malformed,
         {}},
        {"bmp after a jpeg signature",
         QByteArray("\xff\xd8\xff") + encoded({40, 40}, "BMP"),
         {88, 110},
         Verdict::Malformed,
         {}},
        {"lying png", corpusFile("png-ihdr-100000.png"), {88, 110}, Verdict::TooLarge, {}},
        {"lying gif", corpusFile("gif-screen-65535.gif"), {88, 110}, Verdict::TooLarge, {}},
        {"64 megapixels", generatedFile("png-8000-gray.png"), {88, 110}, Verdict::TooLarge, {}},
        // Within the area, but eight bytes a pixel: its header is past the allocation limit.
        {"16-bit rgba", generatedFile("png-2900-rgba16.png"), {88, 110}, Verdict::TooLarge, {}},
        {"16-bit gray", corpusFile("normal-gray16.png"), {88, 110}, Verdict::Shown, {48, 36}},
        {"cut short", corpusFile("png-truncated-header.png"), {88, 110}, Verdict::Malformed, {}},
        {"empty", QByteArray(), {88, 110}, Verdict::Refused, {}},
    };
    for (const auto &c : cases) {
        const PictureGate::Decoded decoded = PictureGate::decode(c.bytes, c.shown);
        EXPECT_EQ(decoded.verdict, c.verdict)
            << c.name << ": " << PictureGate::describe(decoded).toStdString();
        // A null image reports 0 x 0, while the empty sizes in the table are -1 x -1. The
        // comparison therefore uses QSize(0, 0) for the cases without a picture.
        EXPECT_EQ(decoded.image.size(), c.verdict == Verdict::Shown ? c.size : QSize(0, 0)) << c.name;
        if (!decoded.image.isNull()) {
            // Whatever the file held, such as gray or 16-bit samples, a decoded picture comes out
            // in one of these two formats.
            EXPECT_TRUE(decoded.image.format() == QImage::Format_RGB32 ||
                        decoded.image.format() == QImage::Format_ARGB32_Premultiplied)
                << c.name;
        }
    }
    // A picture with transparency must keep it, so it takes the format with an alpha channel.
    EXPECT_EQ(PictureGate::decode(corpusFile("normal-alpha.png"), {}).image.format(),
              QImage::Format_ARGB32_Premultiplied);
    // The declared size in the result is the upright one, whereas headerSize() gives 48 x 36 for
    // the same file.
    EXPECT_EQ(PictureGate::decode(corpusFile("jpeg-exif-rotated.jpg"), {}).declared, QSize(36, 48));
}

// Qt's reader limit holds for the whole process (built-in pictures too) and is read by every
// thread that decodes: the gate judges its own limit and leaves Qt's alone.
TEST(PictureGate, LeavesQtsProcessWideReaderLimitAsItFoundIt)
{
    // Kept so that it can be put back at the end, since tests that run later in this process share
    // the setting.
    const int before = QImageReader::allocationLimit();
    // Set by the test itself, so that the comparison at the end notices if the gate changes the
    // limit or puts some value of its own back.
    QImageReader::setAllocationLimit(300);
    for (const char *name : {"normal.png", "normal.jpg", "normal.gif"})
        EXPECT_TRUE(PictureGate::decode(corpusFile(name), {88, 110}).verdict == Verdict::Shown) << name;
    // This picture takes about 67 million bytes, well within the 300 megabytes Qt now allows, so
    // the verdict has to come from the gate's own limit.
    EXPECT_EQ(PictureGate::decode(generatedFile("png-2900-rgba16.png"), {}).verdict, Verdict::TooLarge);
    // Checked after decodes that succeeded and one that was turned down, as either path could have
    // touched the limit.
    EXPECT_EQ(QImageReader::allocationLimit(), 300);
    QImageReader::setAllocationLimit(before);
}

} // namespace
