#pragma once
// The audio engine behind sounds: one stream per loaded address, with at most one playback of it.
// QtMultimedia serves it in the app (QtMultimediaBackend, loaded by ModuleAudioBackend); tests give a fake.

#include <QUrl>

#include <functional>
#include <memory>

namespace platform::media {

class AudioStream {
public:
    // What the stream reports, on the event loop; any of them may be unset.
    struct Handlers {
        std::function<void()> loaded; // the length is known
        std::function<void()> failed; // the stream cannot be loaded or played
        std::function<void()> ended;  // the playback reached the end of the stream
        // A start at an offset could not be honoured (the server ignores byte ranges): the
        // playback goes on from the position given, in milliseconds.
        std::function<void(qint64)> seekRefused;
    };

    virtual ~AudioStream() = default; // stops the playback and abandons the load

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // Plays from the offset, in place of the current playback. Where the stream cannot go there
    // it plays on, or from the beginning, and reports a refused seek on a later turn of the loop.
    virtual void start(qint64 offsetMs) = 0;
    // Stops the playback; the stream stays loaded for the next start.
    virtual void halt() = 0;
    [[nodiscard]] virtual bool isPlaying() const = 0;
    [[nodiscard]] virtual qint64 positionMs() const = 0;
    // 0 while unknown.
    [[nodiscard]] virtual qint64 lengthMs() const = 0;

protected:
    void reportLoaded() const
    {
        if (m_handlers.loaded)
            m_handlers.loaded();
    }
    void reportFailed() const
    {
        if (m_handlers.failed)
            m_handlers.failed();
    }
    void reportEnded() const
    {
        if (m_handlers.ended)
            m_handlers.ended();
    }
    void reportSeekRefused(qint64 positionMs) const
    {
        if (m_handlers.seekRefused)
            m_handlers.seekRefused(positionMs);
    }

private:
    Handlers m_handlers;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A new stream of the address; it starts loading at once.
    [[nodiscard]] virtual std::unique_ptr<AudioStream> open(const QUrl &url) = 0;
};

} // namespace platform::media
