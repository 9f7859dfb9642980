#include "views/CorvanePodcasts.h"

CorvanePodcasts::CorvanePodcasts(AppContext &context, QWidget *parent)
    : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Podcasts"));
}
