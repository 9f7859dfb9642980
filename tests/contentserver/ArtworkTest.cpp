// The app's own images: present under the names the app loads, of the size it lays out, and
// drawn as the tab bar needs them (white glyphs on a transparent ground).
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A file that is missing or unreadable gives a null image and no error, so callers check isNull()
// first.
QImage load(const QString &relative)
{
    return QImage(QDir(QStringLiteral(CORVANE_SOURCE_DIR)).filePath(relative));
}

TEST(Artwork, GlyphsAreWhiteOnTransparent)
{
    const struct {
        const char *file;
        int size;
    } cases[] = {
        {"app/buttons/news.png", 64},       {"app/buttons/squad.png", 64},  {"app/buttons/video.png", 64},
        {"app/buttons/twitter.png", 64},    {"app/buttons/forums.png", 64}, {"app/buttons/matchday.png", 64},
        {"app/buttons/prev.png", 48},       {"app/buttons/next.png", 48},   {"app/buttons/close.png", 48},
        {"app/assets/podcastIcon.png", 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // One common format with plain, not premultiplied, alpha lets the channel values be
        // compared directly. A null image stays null through the conversion, so the check after it
        // still works.
        const QImage image = load(QString::fromUtf8(c.file)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(c.size, c.size));
        int transparent = 0;
        int opaque = 0;
        bool onlyWhite = true;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    ++transparent;
                if (qAlpha(pixel) == 255) {
                    ++opaque;
                    // Colour is judged on fully opaque pixels only. Partly transparent ones, such
                    // as smoothed edges, count neither as ground nor as glyph.
                    onlyWhite =
                        onlyWhite && qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255;
                }
            }
        }
        // A 64 by 64 image has 4096 pixels, so it needs more than 1365 transparent and more than
        // 136 opaque ones; at 48 by 48 the limits are 768 and 76.
        const int pixels = c.size * c.size;
        EXPECT_GT(transparent, pixels / 3) << "the ground should be transparent";
        EXPECT_GT(opaque, pixels / 30) << "the glyph should be visible";
        EXPECT_TRUE(onlyWhite);
    }
}

TEST(Artwork, NotificationIconIsTheCrestAt1024)
{
    const QImage crest = load(QStringLiteral("app/icons/Corvane/icon1024.png"));
    ASSERT_FALSE(crest.isNull());
    EXPECT_EQ(crest.size(), QSize(1024, 1024));
    // The corner has to be fully transparent and the centre fully opaque.
    EXPECT_EQ(qAlpha(crest.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(crest.pixel(512, 512)), 255);
}

} // namespace
