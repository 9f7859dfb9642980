/*
 * Keeps the state and banner room of a skin, and has the host lay out its window again when the
 * room changes.
 */
#include "platform/ui/Skin.h"

#include "platform/ui/TabbedViewNavigatorApplication.h"

#include <QPainter>

namespace platform::ui {

Skin::Skin(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("skin"));
}

void Skin::setBannerRoomHeight(int height)
{
    height = std::max(0, height);
    if (height == m_bannerRoom)
        return;
    m_bannerRoom = height;
    // Room set before attach() is only stored; the frame's setSkin() lays out with it afterwards.
    if (m_host)
        m_host->layoutChrome();
}

void Skin::attach(TabbedViewNavigatorApplication *host)
{
    m_host = host;
    attached();
}

void Skin::setCurrentState(const QString &state)
{
    if (state == m_state)
        return;
    m_state = state;
    stateChanged();
}

void Skin::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
}

} // namespace platform::ui
