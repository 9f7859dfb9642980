#include "background.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <vector>

background::background(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void background::paint(QPainter &painter, const QRectF &target)
{
    if (target.isEmpty())
        return;
    // Parsed once; the artwork never changes during a run.
    static QSvgRenderer renderer(QStringLiteral(":/assets/background.svg"));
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
        QPixmap pixmap((QSizeF(size) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        if (drawn.size() >= 4)
            drawn.erase(drawn.begin());
        drawn.push_back({size, ratio, pixmap});
        found = drawn.end() - 1;
    }
    painter.drawPixmap(target.topLeft(), found->pixmap);
}

void background::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect());
}
