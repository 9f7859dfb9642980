// The background artwork: drawn ahead on another thread or at the first paint, a window shows
// the very pixels of the artwork drawn at its place. Each case uses sizes of its own, since
// drawings are kept per size for the run.
#include "background.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// The artwork's box, centred and scaled to cover the window, as the skin lays it.
QRectF coveringBox(const QSize &window)
{
    const QSizeF box = QSizeF(background::ViewBox).scaled(window, Qt::KeepAspectRatioByExpanding);
    return {QPointF((window.width() - box.width()) / 2, (window.height() - box.height()) / 2), box};
}

QImage canvas(const QSize &window, qreal ratio)
{
    QImage image((QSizeF(window) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

// The artwork drawn straight into a pixmap of the box's size and placed.
QImage expected(const QSize &window, qreal ratio)
{
    const QRectF target = coveringBox(window);
    QSvgRenderer renderer(QStringLiteral(":/assets/background.svg"));
    QPixmap pixmap((QSizeF(target.size().toSize()) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(target.size().toSize())));
    p.end();
    QImage image = canvas(window, ratio);
    QPainter painter(&image);
    painter.drawPixmap(target.topLeft(), pixmap);
    return image;
}

QImage painted(const QSize &window, qreal ratio)
{
    QImage image = canvas(window, ratio);
    QPainter painter(&image);
    background::paint(painter, coveringBox(window));
    return image;
}

void prepare(const QSize &window, qreal ratio)
{
    background::prepare(coveringBox(window).size().toSize(), ratio);
}

TEST(Background, PaintsTheArtworkWhetherDrawnAheadOrNot)
{
    const struct {
        QSize window;
        qreal ratio;
        bool ahead;
    } cases[] = {
        {{480, 800}, 1.0, true},   // the app's window
        {{480, 801}, 1.0, false},  // drawn at the first paint
        {{800, 480}, 1.0, true},   // overflowing at the top and bottom
        {{480, 800}, 1.5, true},   // density 240
        {{481, 799}, 2.0, false},  // density 320, odd sizes
        {{481, 799}, 2.0, true},   // already drawn: the copy, not another drawing
        {{1280, 300}, 1.25, true}, // a fractional ratio
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << " at " << c.ratio
                                        << (c.ahead ? " drawn ahead" : ""));
        if (c.ahead)
            prepare(c.window, c.ratio);
        EXPECT_EQ(painted(c.window, c.ratio), expected(c.window, c.ratio));
    }
}

TEST(Background, ADrawingAheadOfAnotherSizeOrRatioIsNotShown)
{
    prepare({300, 500}, 1.0);
    // The same box at another ratio, and another box at the same ratio, are drawn for themselves.
    EXPECT_EQ(painted({300, 500}, 3.0), expected({300, 500}, 3.0));
    EXPECT_EQ(painted({300, 600}, 1.0), expected({300, 600}, 1.0));
    // The one drawn ahead still serves its own size.
    EXPECT_EQ(painted({300, 500}, 1.0), expected({300, 500}, 1.0));
    // A newer drawing ahead replaces one that nothing painted.
    prepare({310, 500}, 1.0);
    prepare({320, 500}, 1.0);
    EXPECT_EQ(painted({310, 500}, 1.0), expected({310, 500}, 1.0));
    EXPECT_EQ(painted({320, 500}, 1.0), expected({320, 500}, 1.0));
}

TEST(Background, AnEmptyTargetDrawsNothing)
{
    background::prepare(QSize(), 1.0);
    QImage image = canvas({50, 50}, 1.0);
    QPainter painter(&image);
    background::paint(painter, QRectF());
    painter.end();
    EXPECT_EQ(image, canvas({50, 50}, 1.0));
}

} // namespace
