#pragma once
// A sound loaded once from an http(s) address, and its playback channels. The sound keeps at most
// one playback: a new play() ends the channel before it, so no playback is ever out of reach.
// Dispatches IOErrorEvent and SoundLoadedEvent; its channels dispatch SoundCompleteEvent, and
// SeekRefusedEvent where a playback could not start at its offset.

#include "platform/events/EventDispatcher.h"

#include <QUrl>

#include <memory>

namespace platform::media {

class AudioBackend;
class AudioStream;
class Sound;

class SoundChannel : public EventDispatcher {
public:
    ~SoundChannel() override;

    // Ends this playback; a channel that has been replaced or has ended is left alone.
    void stop();
    // Where this playback stands, in milliseconds; frozen once it has stopped.
    [[nodiscard]] qint64 position() const;
    [[nodiscard]] bool isPlaying() const;

private:
    friend class Sound;
    explicit SoundChannel(Sound &sound) : m_sound(&sound) {}
    void detach();

    Sound *m_sound;
    qint64 m_finalPosition = 0;
};

class Sound : public EventDispatcher {
public:
    explicit Sound(AudioBackend *backend);
    ~Sound() override; // stops the playback and abandons the load

    [[nodiscard]] static bool isPlayableAddress(const QUrl &url);

    // Starts loading; only http and https addresses, and only once per sound. False when
    // nothing is loaded (no backend, another scheme, a second load).
    bool load(const QUrl &url);
    [[nodiscard]] bool isLoading() const { return bool(m_stream); }
    [[nodiscard]] bool hasFailed() const { return m_failed; }
    [[nodiscard]] const QUrl &url() const { return m_url; }
    // In milliseconds; 0 while unknown.
    [[nodiscard]] qint64 length() const;

    // A new playback from the offset, played once, in place of the current one. Nullptr when
    // the sound has nothing to play (never loaded, or failed).
    std::shared_ptr<SoundChannel> play(qint64 startMs = 0);
    // Ends the current playback and abandons the load; the sound plays nothing after it.
    void close();

private:
    friend class SoundChannel;
    void failed();
    void ended();
    void seekRefused(qint64 positionMs);

    AudioBackend *m_backend;
    std::unique_ptr<AudioStream> m_stream;
    std::weak_ptr<SoundChannel> m_current;
    QUrl m_url;
    bool m_failed = false;
};

} // namespace platform::media
