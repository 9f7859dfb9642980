#include "platform/media/AudioModule.h"

#include "platform/modules/Modules.h"

#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

namespace platform::media {

namespace {

Q_LOGGING_CATEGORY(lcMediaModule, "corvane.media", QtWarningMsg)

// A stream of a backend that could not be loaded: it fails once its handlers can hear it.
class UnavailableStream final : public AudioStream {
public:
    UnavailableStream()
    {
        QTimer::singleShot(0, &m_context, [this] { reportFailed(); });
    }

    void start(qint64) override {}
    void halt() override {}
    [[nodiscard]] bool isPlaying() const override { return false; }
    [[nodiscard]] qint64 positionMs() const override { return 0; }
    [[nodiscard]] qint64 lengthMs() const override { return 0; }

private:
    QObject m_context; // ends the pending report with the stream
};

} // namespace

std::unique_ptr<AudioStream> ModuleAudioBackend::open(const QUrl &url)
{
    if (!m_tried) {
        m_tried = true;
        QString error;
        auto *module = qobject_cast<AudioModule *>(loadModule(m_moduleName, &error));
        if (module)
            m_backend = &module->backend();
        else if (error.isEmpty())
            qCWarning(lcMediaModule).noquote()
                << m_moduleName << "is not the audio module; nothing can be played";
        else
            qCWarning(lcMediaModule).noquote() << "no audio:" << error;
    }
    if (!m_backend)
        return std::make_unique<UnavailableStream>();
    return m_backend->open(url);
}

} // namespace platform::media
