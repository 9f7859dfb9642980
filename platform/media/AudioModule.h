#pragma once
// QtMultimedia lives in a library of its own, corvane_multimedia, loaded with the first sound:
// neither the app nor its start-up loads or relocates it before an episode is opened. The module
// answers the backend it plays with; ModuleAudioBackend loads it.

#include "platform/media/AudioBackend.h"

#include <QString>
#include <QtPlugin>

namespace platform::media {

class AudioModule {
public:
    AudioModule() = default;
    virtual ~AudioModule() = default;
    AudioModule(const AudioModule &) = delete;
    AudioModule &operator=(const AudioModule &) = delete;

    [[nodiscard]] virtual AudioBackend &backend() = 0;
};

// The app's audio: loads the module on the first open(). Without it every stream fails on the
// next turn of the event loop (with a warning in the log), so the player shows its failed state.
class ModuleAudioBackend final : public AudioBackend {
public:
    static inline const QString DefaultModule = QStringLiteral("corvane_multimedia");

    explicit ModuleAudioBackend(QString moduleName = DefaultModule) : m_moduleName(std::move(moduleName)) {}

    [[nodiscard]] std::unique_ptr<AudioStream> open(const QUrl &url) override;

    // Whether the module was loaded (by the first open()).
    [[nodiscard]] bool isLoaded() const { return m_backend != nullptr; }

private:
    QString m_moduleName;
    AudioBackend *m_backend = nullptr;
    bool m_tried = false;
};

} // namespace platform::media

#define CorvaneAudioModule_iid "org.corvane.platform.AudioModule/1.0"
Q_DECLARE_INTERFACE(platform::media::AudioModule, CorvaneAudioModule_iid)
