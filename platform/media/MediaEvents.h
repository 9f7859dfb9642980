#pragma once
// Events of sounds and their playback channels.

#include "platform/events/Event.h"

#include <QtGlobal>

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

// A channel's playback could not start where it was asked (the server ignores byte ranges); it
// goes on from position() instead.
class SeekRefusedEvent final : public Event {
public:
    static inline const EventKey Type{"media.seekRefused"};
    explicit SeekRefusedEvent(qint64 positionMs) : Event(Type), m_position(positionMs) {}
    [[nodiscard]] qint64 position() const { return m_position; }

private:
    qint64 m_position;
};

} // namespace platform::media
