#include "views/NewsStory.h"

NewsStory::NewsStory(AppContext &context, QWidget *parent) : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("News Story"));
}
