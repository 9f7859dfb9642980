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

protected:
    void paintEvent(QPaintEvent *e) override;
};
