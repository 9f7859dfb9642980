#include "platform/multimedia/QtMultimediaBackend.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>

#include <memory>
#include <utility>

namespace platform::media {

namespace {

Q_LOGGING_CATEGORY(lcMedia, "corvane.media", QtWarningMsg)

// A seek counts as honoured once the playback has gone this far past its target.
constexpr qint64 SeekHonouredMs = 500;

class QtMultimediaStream final : public AudioStream {
public:
    explicit QtMultimediaStream(QUrl url) : m_url(std::move(url)) { makePlayer(); }

    ~QtMultimediaStream() override
    {
        QObject::disconnect(m_player.get(), nullptr, &m_context, nullptr);
        // Neither stop() nor an empty source: both seek back to the start first, which fetches the
        // stream once more. The player's own teardown ends the pipeline and its connection.
    }

    void start(qint64 offsetMs) override
    {
        if (m_failed)
            return;
        m_wanted = true;
        if (m_unseekable) {
            // Only the whole stream can be fetched: a playback that runs goes on where it stands,
            // any other starts from the beginning.
            if (offsetMs > 0 && isPlaying()) {
                refuseSeekSoon(m_player->position());
                return;
            }
            if (offsetMs > 0)
                refuseSeekSoon(0);
            if (m_player->position() > 0)
                fetchAgain();
            else
                m_player->play();
            return;
        }
        if (ready()) {
            seek(offsetMs);
            m_pendingOffset = -1;
        } else {
            // A seek before the stream has prerolled is lost: it is made once it has.
            m_pendingOffset = offsetMs;
        }
        m_player->play();
    }

    void halt() override
    {
        m_wanted = false;
        m_pendingOffset = -1;
        // Pausing keeps the stream loaded; stop() would seek back to the start and fetch again.
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
    }

    [[nodiscard]] bool isPlaying() const override
    {
        return m_player->playbackState() == QMediaPlayer::PlayingState;
    }
    [[nodiscard]] qint64 positionMs() const override { return m_player->position(); }
    [[nodiscard]] qint64 lengthMs() const override
    {
        return std::max<qint64>(m_lengthMs, m_player->duration());
    }

private:
    void makePlayer()
    {
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(&m_output);
        QMediaPlayer *player = m_player.get();
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &m_context,
                         [this](QMediaPlayer::MediaStatus status) { statusChanged(status); });
        QObject::connect(player, &QMediaPlayer::positionChanged, &m_context, [this](qint64 position) {
            if (m_seekTarget >= 0 && position >= m_seekTarget + SeekHonouredMs)
                m_seekTarget = -1;
        });
        QObject::connect(player, &QMediaPlayer::errorOccurred, &m_context,
                         [this, host = m_url.host()](QMediaPlayer::Error, const QString &message) {
                             // The address's host only: a query may carry what is not ours to log.
                             qCWarning(lcMedia) << "audio from" << host << "failed:" << message;
                             failed();
                         });
        // Setting the source prerolls the stream: the load starts here, before any playback.
        m_player->setSource(m_url);
    }

    [[nodiscard]] bool ready() const
    {
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
               status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
    }

    void statusChanged(QMediaPlayer::MediaStatus status)
    {
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            if (m_pendingOffset > 0)
                seek(m_pendingOffset);
            m_pendingOffset = -1;
            if (!m_loaded) {
                m_loaded = true;
                m_lengthMs = std::max<qint64>(0, m_player->duration());
                reportLoaded();
            }
            break;
        case QMediaPlayer::EndOfMedia:
            reportEnded();
            break;
        case QMediaPlayer::InvalidMedia:
            failed();
            break;
        default:
            break;
        }
    }

    void seek(qint64 offsetMs)
    {
        m_seekTarget = offsetMs;
        m_player->setPosition(offsetMs);
    }

    void failed()
    {
        if (m_failed)
            return;
        if (m_loaded && m_seekTarget >= 0 && !m_unseekable) {
            // A stream that played fails on a seek when its server answers a byte range with
            // the whole file. Played from its start it still plays.
            qCInfo(lcMedia) << "the audio server ignores byte ranges; playing from the beginning";
            m_unseekable = true;
            const qint64 target = std::exchange(m_seekTarget, -1);
            m_pendingOffset = -1;
            fetchAgain();
            if (target > 0)
                refuseSeekSoon(0);
            return;
        }
        m_failed = true;
        m_pendingOffset = -1;
        reportFailed();
    }

    // A new player fetches the stream from its start: the only way back to it without a range.
    void fetchAgain()
    {
        m_seekTarget = -1;
        // Its other reports, the errors of a failed seek among them, are not ours to hear any more.
        QObject::disconnect(m_player.get(), nullptr, &m_context, nullptr);
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        m_player->setAudioOutput(nullptr);
        // On a later turn: this may run inside one of the old player's signals.
        m_player.release()->deleteLater();
        makePlayer();
        if (m_wanted)
            m_player->play();
    }

    void refuseSeekSoon(qint64 positionMs)
    {
        // The sound hands the playback to its channel after start() returns.
        QTimer::singleShot(0, &m_context, [this, positionMs] { reportSeekRefused(positionMs); });
    }

    QUrl m_url;
    QObject m_context; // the receiver of the players' signals; ends pending reports with the stream
    // The output first, so that the player goes before it.
    QAudioOutput m_output;
    std::unique_ptr<QMediaPlayer> m_player;
    qint64 m_pendingOffset = -1;
    qint64 m_seekTarget = -1; // the offset of a seek not yet seen honoured
    qint64 m_lengthMs = 0;
    bool m_wanted = false; // started and not halted since
    bool m_loaded = false;
    bool m_failed = false;
    bool m_unseekable = false;
};

} // namespace

std::unique_ptr<AudioStream> QtMultimediaBackend::open(const QUrl &url)
{
    return std::make_unique<QtMultimediaStream>(url);
}

} // namespace platform::media
