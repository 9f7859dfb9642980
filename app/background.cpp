#include "background.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <future>
#include <optional>
#include <vector>

namespace {

const QString ArtworkPath = QStringLiteral(":/assets/background.svg");

// The artwork drawn at one size: what a copy of that size shows.
QImage drawArtwork(QSvgRenderer &renderer, const QSize &size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    p.end();
    return image;
}

// A drawing begun ahead of the first paint, on a thread of its own with a renderer of its own.
struct Prepared {
    QSize size;
    qreal ratio = 1;
    std::future<QImage> image;
};

std::optional<Prepared> &prepared()
{
    static std::optional<Prepared> p;
    return p;
}

} // namespace

background::background(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void background::prepare(const QSize &size, qreal ratio)
{
    if (size.isEmpty() || (prepared() && prepared()->size == size && prepared()->ratio == ratio))
        return;
    static const bool joinsAtExit = [] {
        // The drawing ends before the application does, even when nothing painted it.
        qAddPostRoutine([] { prepared().reset(); });
        return true;
    }();
    Q_UNUSED(joinsAtExit);
    prepared() = Prepared{size, ratio, std::async(std::launch::async, [size, ratio] {
                              QSvgRenderer renderer(ArtworkPath);
                              return drawArtwork(renderer, size, ratio);
                          })};
}

void background::paint(QPainter &painter, const QRectF &target)
{
    if (target.isEmpty())
        return;
    // Parsed once; the artwork never changes during a run.
    static QSvgRenderer renderer(ArtworkPath);
    // The artwork lies behind scrolling lists, and drawing the vectors costs more than the rest
    // of a frame: each size in use (the window's, a view's) is drawn once and then copied.
    struct Drawn {
        QSize size;
        qreal ratio;
        QPixmap pixmap;
    };
    static std::vector<Drawn> drawn;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = target.size().toSize();
    auto found = std::find_if(drawn.begin(), drawn.end(),
                              [&](const Drawn &d) { return d.size == size && d.ratio == ratio; });
    if (found == drawn.end()) {
        QImage image;
        if (std::optional<Prepared> &p = prepared(); p && p->size == size && p->ratio == ratio) {
            image = p->image.get();
            p.reset();
        } else {
            image = drawArtwork(renderer, size, ratio);
        }
        if (drawn.size() >= 4)
            drawn.erase(drawn.begin());
        // As drawn: the copy keeps its alpha format, without a scan of every pixel for alpha.
        drawn.push_back({size, ratio, QPixmap::fromImage(std::move(image), Qt::NoFormatConversion)});
        found = drawn.end() - 1;
    }
    painter.drawPixmap(target.topLeft(), found->pixmap);
}

void background::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect());
}
