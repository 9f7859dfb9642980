#include "background.h"

#include <QPainter>
#include <QSvgRenderer>

background::background(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void background::paint(QPainter &painter, const QRectF &target)
{
    // Parsed once; the artwork never changes during a run.
    static QSvgRenderer renderer(QStringLiteral(":/assets/background.svg"));
    renderer.render(&painter, target);
}

void background::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect());
}
