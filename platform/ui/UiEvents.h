#pragma once
// Events of the screens framework: one class, with its own key, per event.

#include "platform/events/Event.h"

namespace platform::ui {

// The frame has been initialised; the application's start-up may begin.
class InitializeEvent final : public Event {
public:
    static inline const EventKey Type{"initialize"};
    InitializeEvent() : Event(Type) {}
};

// A view or the frame has been created and laid out for the first time.
class CreationCompleteEvent final : public Event {
public:
    static inline const EventKey Type{"creationComplete"};
    CreationCompleteEvent() : Event(Type) {}
};

// The window of the frame was resized.
class ResizeEvent final : public Event {
public:
    static inline const EventKey Type{"resize"};
    ResizeEvent() : Event(Type) {}
};

// A layout pass of a view has finished.
class UpdateCompleteEvent final : public Event {
public:
    static inline const EventKey Type{"updateComplete"};
    UpdateCompleteEvent() : Event(Type) {}
};

// A view became the active view of its navigator, or stopped being it.
class ViewActivateEvent final : public Event {
public:
    static inline const EventKey Type{"viewActivate"};
    ViewActivateEvent() : Event(Type) {}
};
class ViewDeactivateEvent final : public Event {
public:
    static inline const EventKey Type{"viewDeactivate"};
    ViewDeactivateEvent() : Event(Type) {}
};

// A view's action-bar widgets were replaced.
class ActionContentChangeEvent final : public Event {
public:
    static inline const EventKey Type{"actionContentChange"};
    ActionContentChangeEvent() : Event(Type) {}
};

// A press released over a list, whether it was a tap or the end of a drag.
class MouseUpEvent final : public Event {
public:
    static inline const EventKey Type{"mouseUp"};
    MouseUpEvent() : Event(Type) {}
};

// A tap on a list: a press released without the pointer having gone the platform's drag
// distance from where it was pressed. Follows the release's "mouseUp"; a drag makes none.
class ClickEvent final : public Event {
public:
    static inline const EventKey Type{"click"};
    ClickEvent() : Event(Type) {}
};

// The back key. A listener may prevent its default action (popping the active view); listeners
// receive it as a const reference, so preventing works on one.
class BackKeyPressedEvent final : public Event {
public:
    static inline const EventKey Type{"backKeyPressed"};
    BackKeyPressedEvent() : Event(Type) {}

    void preventDefault() const { m_prevented = true; }
    [[nodiscard]] bool isDefaultPrevented() const { return m_prevented; }

private:
    mutable bool m_prevented = false;
};

// "change" of a selected index (tab bars, lists, drop-down lists); -1 stands for no selection.
class IndexChangeEvent final : public Event {
public:
    static inline const EventKey Type{"change"};
    IndexChangeEvent(int oldIndex, int newIndex) : Event(Type), m_oldIndex(oldIndex), m_newIndex(newIndex) {}

    [[nodiscard]] int oldIndex() const { return m_oldIndex; }
    [[nodiscard]] int newIndex() const { return m_newIndex; }

private:
    int m_oldIndex;
    int m_newIndex;
};

} // namespace platform::ui
