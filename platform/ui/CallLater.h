#pragma once
// A call deferred to the next turn of the event loop (the next frame). It is dropped when the
// context object is destroyed first.

#include <functional>

class QObject;

namespace platform::ui {

void callLater(QObject *context, std::function<void()> call);

} // namespace platform::ui
