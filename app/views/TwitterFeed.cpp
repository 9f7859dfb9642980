#include "views/TwitterFeed.h"

TwitterFeed::TwitterFeed(AppContext &context, QWidget *parent)
    : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Twitter"));
}
