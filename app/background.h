#pragma once
// The drawn background graphic: a 792 by 612 view box scaled into whatever space it is given.

#include <QWidget>

class QSvgRenderer;

class background : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize ViewBox{792, 612};

    explicit background(QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return ViewBox; }

    // Draws the artwork scaled into target; shared by every user of the graphic.
    static void paint(QPainter &painter, const QRectF &target);
    // Starts drawing the artwork for a target of this size on another thread, so that the first
    // paint at that size finds it drawn instead of drawing it then.
    static void prepare(const QSize &size, qreal ratio);

protected:
    void paintEvent(QPaintEvent *e) override;
};
