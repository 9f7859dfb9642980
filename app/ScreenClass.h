#pragma once
// The view class of an app screen: screens are made with the app's context.

#include "AppContext.h"

#include "platform/ui/ViewClass.h"

template <typename V> [[nodiscard]] platform::ui::ViewClass screenClass(AppContext &context)
{
    return platform::ui::ViewClass::make<V>([&context] { return new V(context); });
}
