#include "platform/multimedia/QtMultimediaBackend.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>

namespace platform::media {

namespace {

Q_LOGGING_CATEGORY(lcMedia, "corvane.media", QtWarningMsg)

class QtMultimediaStream final : public AudioStream {
public:
    explicit QtMultimediaStream(const QUrl &url)
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) { statusChanged(status); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this, host = url.host()](QMediaPlayer::Error, const QString &message) {
                             // The address's host only: a query may carry what is not ours to log.
                             qCWarning(lcMedia) << "audio from" << host << "failed:" << message;
                             fail();
                         });
        // Setting the source prerolls the stream: the load starts here, before any playback.
        m_player.setSource(url);
    }

    ~QtMultimediaStream() override
    {
        QObject::disconnect(&m_player, nullptr, &m_player, nullptr);
        // Neither stop() nor an empty source: both seek back to the start first, which fetches the
        // stream once more. The player's own teardown ends the pipeline and its connection.
    }

    void start(qint64 offsetMs) override
    {
        if (m_failed)
            return;
        if (ready()) {
            m_player.setPosition(offsetMs);
            m_pendingOffset = -1;
        } else {
            // A seek before the stream has prerolled is lost: it is made once it has.
            m_pendingOffset = offsetMs;
        }
        m_player.play();
    }

    void halt() override
    {
        m_pendingOffset = -1;
        // Pausing keeps the stream loaded; stop() would seek back to the start and fetch again.
        if (m_player.playbackState() == QMediaPlayer::PlayingState)
            m_player.pause();
    }

    [[nodiscard]] bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    [[nodiscard]] qint64 positionMs() const override { return m_player.position(); }
    [[nodiscard]] qint64 lengthMs() const override { return std::max<qint64>(0, m_player.duration()); }

private:
    [[nodiscard]] bool ready() const
    {
        const QMediaPlayer::MediaStatus status = m_player.mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
               status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }

    void statusChanged(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            if (m_pendingOffset > 0)
                m_player.setPosition(m_pendingOffset);
            m_pendingOffset = -1;
            if (!m_loaded) {
                m_loaded = true;
                reportLoaded();
            }
            break;
        case QMediaPlayer::EndOfMedia:
            reportEnded();
            break;
        case QMediaPlayer::InvalidMedia:
            fail();
            break;
        default:
            break;
        }
    }

    void fail()
    {
        if (m_failed)
            return;
        m_failed = true;
        m_pendingOffset = -1;
        reportFailed();
    }

    // The output first, so that the player goes before it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
    qint64 m_pendingOffset = -1;
    bool m_loaded = false;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<AudioStream> QtMultimediaBackend::open(const QUrl &url)
{
    return std::make_unique<QtMultimediaStream>(url);
}

} // namespace platform::media
