#include "views/Squad.h"

Squad::Squad(AppContext &context, QWidget *parent) : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Squad"));
}
