#include "skins/skinnedTVNAWithAds.h"

#include "background.h"

#include <QPainter>

skinnedTVNAWithAds::skinnedTVNAWithAds(QWidget *parent) : platform::ui::Skin(parent) {}

// Advertising and the rate prompt are not part of this build yet: these calls are the places
// where they start.
void skinnedTVNAWithAds::initSkin() {}
void skinnedTVNAWithAds::updatePageCount() {}
void skinnedTVNAWithAds::delayedInterstitial(int) {}

void skinnedTVNAWithAds::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fill first: the artwork keeps its aspect and may not reach every edge.
    painter.fillRect(rect(), QColor(0x0b, 0x14, 0x20));
    const QSizeF box = QSizeF(background::ViewBox).scaled(size(), Qt::KeepAspectRatioByExpanding);
    background::paint(painter,
                      QRectF(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box));
}
