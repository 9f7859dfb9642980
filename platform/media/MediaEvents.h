#pragma once
// Events of sounds and their playback channels.

#include "platform/events/Event.h"

namespace platform::media {

// A sound's stream could not be loaded or played.
class IOErrorEvent final : public Event {
public:
    static inline const EventKey Type{"media.ioError"};
    IOErrorEvent() : Event(Type) {}
};

// A sound's length is known.
class SoundLoadedEvent final : public Event {
public:
    static inline const EventKey Type{"media.soundLoaded"};
    SoundLoadedEvent() : Event(Type) {}
};

// A channel's playback reached the end of the sound.
class SoundCompleteEvent final : public Event {
public:
    static inline const EventKey Type{"media.soundComplete"};
    SoundCompleteEvent() : Event(Type) {}
};

} // namespace platform::media
