// The app's own pictures, read by the format their name gives: the same icons as Qt reads by
// content, and no image-format plugin loaded for them.
#include "platform/ui/BuiltInImage.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

const char16_t *const Pictures[] = {
    u":/buttons/news.png",   u":/buttons/squad.png",      u":/buttons/video.png", u":/buttons/twitter.png",
    u":/buttons/forums.png", u":/buttons/matchday.png",   u":/buttons/prev.png",  u":/buttons/next.png",
    u":/buttons/close.png",  u":/assets/podcastIcon.png",
};

// An icon as the tab bar and the tool buttons paint it: scaled into a square, in one mode.
QImage painted(const QIcon &icon, int side, QIcon::Mode mode)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    icon.paint(&p, QRect(0, 0, side, side), Qt::AlignCenter, mode);
    return image;
}

TEST(BuiltInImage, IconsPaintAsTheIconsReadByContent)
{
    for (const char16_t *picture : Pictures) {
        const QString path = QString::fromUtf16(picture);
        SCOPED_TRACE(path.toStdString());
        const QIcon icon = platform::ui::builtInIcon(path);
        const QIcon byContent(path);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), byContent.availableSizes());
        for (const int side : {28, 36, 64}) {
            SCOPED_TRACE(testing::Message() << side);
            EXPECT_EQ(painted(icon, side, QIcon::Normal), painted(byContent, side, QIcon::Normal));
        }
    }
}

// How much of the picture covers what lies under it.
qint64 coverage(const QImage &image)
{
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

// The button pictures are white, and so is the disabled copy Qt's style makes of them: a
// disabled button must still look disabled on the dark bars.
TEST(BuiltInImage, DisabledIconsAreClearlyDimmed)
{
    for (const char16_t *picture : Pictures) {
        const QString path = QString::fromUtf16(picture);
        SCOPED_TRACE(path.toStdString());
        const QIcon icon = platform::ui::builtInIcon(path);
        for (const int side : {28, 64}) {
            SCOPED_TRACE(side);
            const qint64 normal = coverage(painted(icon, side, QIcon::Normal));
            ASSERT_GT(normal, 0);
            EXPECT_LT(coverage(painted(icon, side, QIcon::Disabled)) * 2, normal);
        }
    }
}

TEST(BuiltInImage, MissingOrMisnamedPicturesAreNull)
{
    EXPECT_TRUE(platform::ui::builtInImage(QStringLiteral(":/buttons/none.png")).isNull());
    EXPECT_TRUE(platform::ui::builtInIcon(QStringLiteral(":/buttons/none.png")).isNull());
    // An SVG under a PNG's name is not guessed at.
    QFile svg(QStringLiteral(":/assets/background.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString misnamed = QDir::temp().filePath(QStringLiteral("corvane-misnamed.png"));
    {
        QFile out(misnamed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(svg.readAll());
    }
    EXPECT_TRUE(platform::ui::builtInImage(misnamed).isNull());
    QFile::remove(misnamed);
}

bool imageFormatPluginMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

TEST(BuiltInImage, ReadingLoadsNoImageFormatPlugin)
{
    if (imageFormatPluginMapped())
        GTEST_SKIP() << "an earlier test of this process loaded the plugins";
    for (const char16_t *picture : Pictures)
        EXPECT_FALSE(platform::ui::builtInIcon(QString::fromUtf16(picture)).isNull());
    EXPECT_FALSE(imageFormatPluginMapped());
}

} // namespace
