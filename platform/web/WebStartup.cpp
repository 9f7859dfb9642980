#include "platform/web/WebStartup.h"

#include <QCoreApplication>

namespace platform::web {

void prepareApplication()
{
    // Chromium's compositor shares its GL context with Qt's; it can only be asked for up front.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace platform::web
