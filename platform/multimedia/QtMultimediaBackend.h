#pragma once
// Sounds over QtMultimedia (its GStreamer backend here): one QMediaPlayer and audio output per
// stream. Plays without a sound card: GStreamer then falls back to a sink that runs in real time.

#include "platform/media/AudioBackend.h"

namespace platform::media {

class QtMultimediaBackend final : public AudioBackend {
public:
    [[nodiscard]] std::unique_ptr<AudioStream> open(const QUrl &url) override;
};

} // namespace platform::media
