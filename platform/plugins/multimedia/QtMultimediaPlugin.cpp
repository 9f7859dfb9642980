// The module corvane_multimedia: sounds over QtMultimedia, loaded with the first sound.
#include "platform/media/AudioModule.h"
#include "platform/multimedia/QtMultimediaBackend.h"

#include <QObject>

namespace platform::media {

class QtMultimediaPlugin final : public QObject, public AudioModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CorvaneAudioModule_iid)
    Q_INTERFACES(platform::media::AudioModule)
public:
    [[nodiscard]] AudioBackend &backend() override { return m_backend; }

private:
    QtMultimediaBackend m_backend;
};

} // namespace platform::media

#include "QtMultimediaPlugin.moc"
