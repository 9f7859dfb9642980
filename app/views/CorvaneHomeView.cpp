#include "views/CorvaneHomeView.h"

CorvaneHomeView::CorvaneHomeView(AppContext &context, QWidget *parent) : platform::ui::View(parent), m_context(context)
{
    setTitle(QStringLiteral("Latest News"));
}
