#include "views/MatchDay.h"

MatchDay::MatchDay(AppContext &context, QWidget *parent) : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Matchday Live"));
}
