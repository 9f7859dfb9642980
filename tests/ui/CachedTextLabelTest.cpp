#include "platform/ui/CachedTextLabel.h"
#include "platform/ui/PlainLabel.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A label of the squad number's kind, on a window of its own at a fixed size.
template <typename Label> std::unique_ptr<Label> numberLabel(const QString &text, int pixels)
{
    auto label = std::make_unique<Label>(text);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->resize(120, 90);
    return label;
}

template <typename Label> QImage painted(Label &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(8, 20, 34));
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(CachedTextLabel, LargeTypeIsDrawnFromOneSharedPictureThatLooksAsTheLabelWould)
{
    const int before = CachedTextLabel::pictureCount();
    auto cached = numberLabel<CachedTextLabel>(QStringLiteral("23"), 70);
    auto twin = numberLabel<CachedTextLabel>(QStringLiteral("23"), 70);
    auto other = numberLabel<CachedTextLabel>(QStringLiteral("7"), 70);
    auto plain = numberLabel<PlainLabel>(QStringLiteral("23"), 70);
    ASSERT_TRUE(cached->drawsFromPicture());

    const QImage reference = painted(*plain);
    EXPECT_EQ(painted(*cached), reference);
    EXPECT_EQ(painted(*twin), reference);
    EXPECT_EQ(CachedTextLabel::pictureCount(), before + 1); // one picture for both
    EXPECT_NE(painted(*other), reference);
    EXPECT_EQ(CachedTextLabel::pictureCount(), before + 2);

    // A changed text or size is a picture of its own, never the stale one.
    cached->setText(QStringLiteral("9"));
    auto plainNine = numberLabel<PlainLabel>(QStringLiteral("9"), 70);
    EXPECT_EQ(painted(*cached), painted(*plainNine));
    twin->resize(100, 90);
    plain->resize(100, 90);
    EXPECT_EQ(painted(*twin), painted(*plain));
}

TEST(CachedTextLabel, SmallOrEmptyTextIsPaintedAsAPlainLabelDoes)
{
    const int before = CachedTextLabel::pictureCount();
    auto small = numberLabel<CachedTextLabel>(QStringLiteral("23"), 20);
    auto empty = numberLabel<CachedTextLabel>(QString(), 70);
    EXPECT_FALSE(small->drawsFromPicture());
    EXPECT_FALSE(empty->drawsFromPicture());
    auto plain = numberLabel<PlainLabel>(QStringLiteral("23"), 20);
    EXPECT_EQ(painted(*small), painted(*plain));
    painted(*empty);
    EXPECT_EQ(CachedTextLabel::pictureCount(), before);
}

} // namespace
