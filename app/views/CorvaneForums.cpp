#include "views/CorvaneForums.h"

CorvaneForums::CorvaneForums(AppContext &context, QWidget *parent)
    : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Forum"));
}
