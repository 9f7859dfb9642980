/*
 * Compares the pixels of a label that can draw large text from a shared picture with those of a
 * FittedLabel set up in the same way. One helper builds either kind with equal settings, one draws
 * a label alone into an image, and one shows it in a row and grabs the window. The picture count
 * is static, so each test measures from a value taken at its start. Drawing is what adds a
 * picture, so labels are rendered before the count is read again.
 */
#include "platform/ui/CachedTextLabel.h"
#include "platform/ui/FittedLabel.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace platform::ui;

namespace {

// A label of the squad number's kind (the FittedLabel is what it would be without the picture).
template <typename Label> std::unique_ptr<Label> numberLabel(const QString &text, int pixels)
{
    auto label = std::make_unique<Label>();
    label->setText(text);
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setBold(true);
    label->setFont(f);
    // The white is partly transparent, so the pixels depend on blending with what lies behind: a
    // picture blended differently from directly painted text would not compare equal.
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 150);"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->resize(120, 90);
    return label;
}

// The label grabbed alone (QWidget::render) over a dark row colour.
QImage rendered(QWidget &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the render flags below leave out the window
    // background, so this fill is what shows behind the text.
    image.fill(QColor(8, 20, 34));
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The label on a shown row, as the window's backing store has it.
QImage onScreen(std::unique_ptr<QLabel> label)
{
    QWidget row;
    row.setAutoFillBackground(true);
    QPalette colours = row.palette();
    colours.setColor(QPalette::Window, QColor(8, 20, 34));
    row.setPalette(colours);
    row.resize(140, 100);
    // The row deletes its children when it goes out of scope, before the parameter is destroyed; a
    // unique_ptr still holding the label would delete it a second time.
    QLabel *child = label.release(); // the row's from here
    child->setParent(&row);
    child->move(10, 5);
    row.show();
    if (!QTest::qWaitForWindowExposed(&row))
        return {};
    row.repaint();
    return QGuiApplication::primaryScreen()->grabWindow(row.winId()).toImage();
}

TEST(CachedTextLabel, LargeTypeIsDrawnFromOneSharedPictureThatLooksAsTheLabelWould)
{
    const int before = CachedTextLabel::pictureCount();
    auto cached = numberLabel<CachedTextLabel>(QStringLiteral("23"), 70);
    auto twin = numberLabel<CachedTextLabel>(QStringLiteral("23"), 70);
    auto other = numberLabel<CachedTextLabel>(QStringLiteral("7"), 70);
    auto fitted = numberLabel<FittedLabel>(QStringLiteral("23"), 70);
    ASSERT_TRUE(cached->drawsFromPicture());

    const QImage reference = rendered(*fitted);
    EXPECT_EQ(rendered(*cached), reference);
    EXPECT_EQ(rendered(*twin), reference);
    EXPECT_EQ(CachedTextLabel::pictureCount(), before + 1); // one picture for both
    // Shows that the comparison can tell texts apart, so the equalities above are not those of two
    // blank images.
    EXPECT_NE(rendered(*other), reference);
    EXPECT_EQ(CachedTextLabel::pictureCount(), before + 2);

    // A changed text or size is a picture of its own, never the stale one.
    cached->setText(QStringLiteral("9"));
    EXPECT_EQ(rendered(*cached), rendered(*numberLabel<FittedLabel>(QStringLiteral("9"), 70)));
    // The text is right-aligned, so a narrower label needs its digits elsewhere, and the reference
    // label is resized with it.
    twin->resize(100, 90);
    fitted->resize(100, 90);
    EXPECT_EQ(rendered(*twin), rendered(*fitted));

    // On a shown row, through the backing store.
    const QImage shown = onScreen(numberLabel<CachedTextLabel>(QStringLiteral("23"), 70));
    // Two failed grabs would both be null images and compare equal, so the first must be real.
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, onScreen(numberLabel<FittedLabel>(QStringLiteral("23"), 70)));
}

TEST(CachedTextLabel, SmallEmptyFramedOrOverlongTextIsPaintedAsAFittedLabelDoes)
{
    const int before = CachedTextLabel::pictureCount();
    auto small = numberLabel<CachedTextLabel>(QStringLiteral("23"), 20);
    auto empty = numberLabel<CachedTextLabel>(QString(), 70);
    auto framed = numberLabel<CachedTextLabel>(QStringLiteral("23"), 70);
    framed->setFrameStyle(QFrame::Box | QFrame::Plain);
    EXPECT_FALSE(small->drawsFromPicture());
    EXPECT_FALSE(empty->drawsFromPicture());
    EXPECT_FALSE(framed->drawsFromPicture());
    EXPECT_EQ(rendered(*small), rendered(*numberLabel<FittedLabel>(QStringLiteral("23"), 20)));
    auto fittedFramed = numberLabel<FittedLabel>(QStringLiteral("23"), 70);
    fittedFramed->setFrameStyle(QFrame::Box | QFrame::Plain);
    EXPECT_EQ(rendered(*framed), rendered(*fittedFramed));
    // Ten bold digits at 70 pixels do not fit a width of 120, while the two of the other labels
    // do.
    auto overlong = numberLabel<CachedTextLabel>(QStringLiteral("1234567890"), 70);
    EXPECT_FALSE(overlong->drawsFromPicture());
    EXPECT_EQ(rendered(*overlong), rendered(*numberLabel<FittedLabel>(QStringLiteral("1234567890"), 70)));
    (void)rendered(*empty);
    // Every label here has been drawn by now, even the empty one, and none may have added a
    // picture.
    EXPECT_EQ(CachedTextLabel::pictureCount(), before);
}

} // namespace
