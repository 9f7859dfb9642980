#include "views/VideoPlayer.h"

VideoPlayer::VideoPlayer(AppContext &context, QWidget *parent)
    : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Videos"));
}
