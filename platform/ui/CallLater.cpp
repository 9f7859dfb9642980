#include "platform/ui/CallLater.h"

#include <QMetaObject>
#include <QObject>

namespace platform::ui {

void callLater(QObject *context, std::function<void()> call)
{
    if (!context || !call)
        return;
    // A queued call is posted to the context's thread and discarded with the context's
    // pending events if the context goes away before the loop gets to it.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

} // namespace platform::ui
