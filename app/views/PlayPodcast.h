#pragma once
// The podcast player: one episode's title, description and length, Play, Stop, a seek slider
// with its data tip, and the time played, counted by a one-second tick. The episode's audio is
// loaded once, when the screen's creation completes, from its enclosure's address; the screen
// keeps at most one playback of it, and its teardown (Back, the back key, leaving the tab) ends
// the playback, the tick and the load.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/View.h"

#include <QTimer>
#include <QUrl>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class Item;
struct AppContext;

namespace platform::media {
class Sound;
class SoundChannel;
} // namespace platform::media
namespace platform::ui {
class BackKeyPressedEvent;
class Slider;
class StyledText;
} // namespace platform::ui

class PlayPodcast : public platform::ui::View {
    Q_OBJECT
public:
    static inline const QString InitialTitle = QStringLiteral("PlayPodcast");
    static inline const QString PlayLabel = QStringLiteral("Play");
    static inline const QString StopLabel = QStringLiteral("Stop");
    static inline const QString BackLabel = QStringLiteral("Back");
    static inline const QString PositionCaption = QStringLiteral("Played");
    static inline const QString NoPosition = QStringLiteral("--:--");
    static constexpr int TickMs = 1000;
    static constexpr qint64 MaxSeconds = 2147483647; // 2^31 - 1

    // The data is the episode, a std::shared_ptr<Item>.
    explicit PlayPodcast(AppContext &context, QWidget *parent = nullptr);
    ~PlayPodcast() override;

    // Receivers of the controls' events.
    void btPlay_click() { btPlay_clickHandler(); }
    void btStop_click() { btStop_clickHandler(); }
    void mp3Slider_change() { mp3Slider_changeHandler(); }
    void button1_click() { button1_clickHandler(); }
    void playTimer_timer() { updatePodcastPosition(); }

    // n seconds as MM:SS below an hour, else HH:MM:SS with as many hour digits as needed, its
    // fraction cut off; a negative n is its size after "-", and NaN or an infinity shows 00:00.
    [[nodiscard]] static QString convertToHHMMSS(double seconds);
    // At least two digits.
    [[nodiscard]] static QString doubleDigitFormat(quint32 n);
    // A length text to whole seconds: HH:MM:SS (later parts ignored), MM:SS, or plain seconds;
    // each part read as an integer from its start (0x for hexadecimal, a leading zero is still
    // decimal), summed in 64 bits and kept within [0, 2^31 - 1].
    [[nodiscard]] static qint32 stringToHHMMSS(const QString &text);

    [[nodiscard]] QPushButton *btPlay() const { return m_btPlay; }
    [[nodiscard]] QPushButton *btStop() const { return m_btStop; }
    [[nodiscard]] platform::ui::Slider *mp3Slider() const { return m_mp3Slider; }
    [[nodiscard]] platform::ui::StyledText *lbDesc() const { return m_lbDesc; }
    [[nodiscard]] QLabel *lbLength() const { return m_lbLength; }
    [[nodiscard]] QLabel *lbMinutes() const { return m_lbMinutes; }
    [[nodiscard]] QLabel *lbPosition() const { return m_lbPosition; }
    [[nodiscard]] QToolButton *backButton() const { return m_button1; }
    [[nodiscard]] const std::shared_ptr<Item> &thisItem() const { return m_thisItem; }
    [[nodiscard]] const QUrl &req() const { return m_req; }
    [[nodiscard]] const platform::media::Sound &snd() const { return *m_snd; }
    [[nodiscard]] bool hasChannel() const { return bool(m_channel); }
    [[nodiscard]] const std::shared_ptr<platform::media::SoundChannel> &channel() const { return m_channel; }
    [[nodiscard]] const QTimer &playTimer() const { return m_playTimer; }
    [[nodiscard]] qint32 seconds() const { return m_seconds; }

protected:
    void view1_creationCompleteHandler();
    void btPlay_clickHandler();
    void updatePodcastPosition();
    void mp3Slider_changeHandler();
    void btStop_clickHandler();
    void button1_clickHandler();
    void view1_backKeyPressedHandler(const platform::ui::BackKeyPressedEvent &event);

private:
    [[nodiscard]] QString sliderTip(int value) const;
    void startPlayback(qint64 startMs);
    void stopPlayback();
    void soundFailed();
    // The stream could not go where the supporter sought; it plays on from positionMs.
    void seekRefused(qint64 positionMs);
    // Ends the playback, the tick and the load; the screen plays nothing after it.
    void tearDown();

    AppContext &m_context;
    std::shared_ptr<Item> m_thisItem;
    QUrl m_req;
    std::unique_ptr<platform::media::Sound> m_snd;
    std::shared_ptr<platform::media::SoundChannel> m_channel;
    qint32 m_seconds = 0;
    QTimer m_playTimer;
    bool m_tornDown = false;

    QPushButton *m_btPlay;
    QPushButton *m_btStop;
    platform::ui::Slider *m_mp3Slider;
    platform::ui::StyledText *m_lbDesc;
    QLabel *m_lbLength;
    QLabel *m_lbMinutes;
    QLabel *m_lbPosition;
    QToolButton *m_button1;
    platform::Subscriptions m_subscriptions;
    platform::Subscriptions m_channelSubscriptions;
};
