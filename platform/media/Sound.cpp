/*
 * Plays one http(s) sound through a backend stream and hands out each playback as a channel.
 * Channels own no stream: they read and halt the sound's, so at most one is attached at a time,
 * and detaching freezes its position. Stream reports return through the handlers set in load() and
 * go out as events from the sound or its current channel.
 */
#include "platform/media/Sound.h"

#include "platform/media/AudioBackend.h"
#include "platform/media/MediaEvents.h"

namespace platform::media {

SoundChannel::~SoundChannel() = default;

void SoundChannel::stop()
{
    if (!m_sound)
        return;
    // Kept aside because detach() clears m_sound.
    Sound *sound = m_sound;
    m_finalPosition = position();
    detach();
    if (sound->m_stream)
        sound->m_stream->halt();
    sound->m_current.reset();
}

qint64 SoundChannel::position() const
{
    if (m_sound && m_sound->m_stream)
        return m_sound->m_stream->positionMs();
    return m_finalPosition;
}

bool SoundChannel::isPlaying() const
{
    return m_sound && m_sound->m_stream && m_sound->m_stream->isPlaying();
}

void SoundChannel::detach()
{
    if (m_sound && m_sound->m_stream)
        m_finalPosition = m_sound->m_stream->positionMs();
    m_sound = nullptr;
}

Sound::Sound(AudioBackend *backend) : m_backend(backend) {}

Sound::~Sound()
{
    close();
}

bool Sound::isPlayableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

bool Sound::load(const QUrl &url)
{
    if (!m_backend || !m_url.isEmpty() || !isPlayableAddress(url))
        return false;
    // Set before opening and kept by close(), so neither a null stream nor a close allows a second
    // load.
    m_url = url;
    m_stream = m_backend->open(url);
    if (!m_stream)
        return false;
    // The stream goes with the sound, so its handlers never outlive it.
    m_stream->setHandlers({[this] { dispatchEvent(SoundLoadedEvent()); }, [this] { failed(); },
                           [this] { ended(); }, [this](qint64 positionMs) { seekRefused(positionMs); }});
    return true;
}

qint64 Sound::length() const
{
    return m_stream ? m_stream->lengthMs() : 0;
}

std::shared_ptr<SoundChannel> Sound::play(qint64 startMs)
{
    if (!m_stream || m_failed)
        return nullptr;
    // Detached before start(), so the old channel freezes where it stood, not at the new offset.
    if (const auto previous = m_current.lock())
        previous->detach();
    auto channel = std::shared_ptr<SoundChannel>(new SoundChannel(*this));
    m_current = channel;
    m_stream->start(std::max<qint64>(0, startMs));
    return channel;
}

void Sound::close()
{
    // detach() reads the position from the stream, so it comes before the reset.
    if (const auto current = m_current.lock())
        current->detach();
    m_current.reset();
    m_stream.reset();
}

void Sound::failed()
{
    // Set before the event, so a listener calling play() gets nullptr.
    m_failed = true;
    if (const auto current = m_current.lock())
        current->detach();
    m_current.reset();
    if (m_stream)
        m_stream->halt();
    dispatchEvent(IOErrorEvent());
}

void Sound::ended()
{
    const auto current = m_current.lock();
    if (!current)
        return;
    // Detached first, so a listener may call play() at once; the local shared_ptr keeps the
    // channel alive meanwhile.
    current->detach();
    m_current.reset();
    current->dispatchEvent(SoundCompleteEvent());
}

void Sound::seekRefused(qint64 positionMs)
{
    // The playback of the moment is the one that goes on from there.
    if (const auto current = m_current.lock())
        current->dispatchEvent(SeekRefusedEvent(positionMs));
}

} // namespace platform::media
