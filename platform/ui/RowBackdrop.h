#pragma once
// A list row's backdrop that is the same on every row: drawn once per size, pixel ratio and
// layout key, then blitted, so that scrolling costs one pixmap copy a row instead of
// antialiased paths.

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <utility>

namespace platform::ui {

class RowBackdrop {
public:
    // Paints the backdrop onto `row`; `draw(QPainter &)` draws it into a transparent,
    // antialiased pixmap of the row's size whenever the size, the ratio or `key` (a rectangle
    // the drawing depends on) differs from the last drawing's.
    template <typename Draw> void paint(QWidget &row, const QRect &key, Draw &&draw)
    {
        const qreal ratio = row.devicePixelRatioF();
        if (m_size != row.size() || m_ratio != ratio || m_key != key) {
            QPixmap pixmap(row.size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p);
            p.end();
            m_size = row.size();
            m_ratio = ratio;
            m_key = key;
            m_pixmap = std::move(pixmap);
        }
        QPainter p(&row);
        p.drawPixmap(0, 0, m_pixmap);
    }
    template <typename Draw> void paint(QWidget &row, Draw &&draw) { paint(row, QRect(), draw); }

private:
    QSize m_size;
    qreal m_ratio = 0;
    QRect m_key;
    QPixmap m_pixmap;
};

} // namespace platform::ui
