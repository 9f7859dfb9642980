#include "views/PlayPodcast.h"

#include "AppContext.h"
#include "skins/Palette.h"
#include "valueObjects/Enclosure.h"
#include "valueObjects/Item.h"

#include "platform/media/MediaEvents.h"
#include "platform/media/Sound.h"
#include "platform/ui/BuiltInImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

QLabel *timeLabel(const char16_t *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf16(name));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(palette::sheet(u"color: @text; font-weight: bold;"));
    return label;
}

QPushButton *controlButton(const QString &text, const char16_t *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setMinimumHeight(40);
    button->setStyleSheet(palette::sheet(
        u"QPushButton { background: @card; color: @text; border: 1px solid @text/70; border-radius: 8px; "
        u"padding: 0 18px; font-weight: bold; }"
        u"QPushButton:pressed { background: @teal; } QPushButton:disabled { color: @text/90; }"));
    return button;
}

// parseInt-style: blanks, a sign, then 0x and hexadecimal digits or decimal digits up to the
// first other character; no digits count 0. Saturates far above any length, so that the sum
// of three parts cannot overflow 64 bits.
qint64 readPart(QStringView part)
{
    if (part == u"00")
        return 0;
    // With parts capped at 2^40, the largest sum is about 2^40 * 3661, or 4.0e15, far below the
    // 64-bit limit of 9.2e18.
    constexpr qint64 Ceiling = qint64(1) << 40;
    qsizetype i = 0;
    while (i < part.size() && part[i].isSpace())
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) {
        negative = part[i] == u'-';
        ++i;
    }
    int base = 10;
    // The prefix is skipped even if no digit follows, so "0x" alone counts 0.
    if (i + 1 < part.size() && part[i] == u'0' && (part[i + 1] == u'x' || part[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    qint64 value = 0;
    for (; i < part.size(); ++i) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give
        // nonsense, hence the limit to ASCII. In base 16 a letter is lowered first: 'F' becomes
        // 'f' - 'a' + 10 = 15. The -1 ends the number.
        const int digit = part[i].isDigit() && part[i].unicode() < 128 ? part[i].unicode() - u'0'
                          : base == 16 && part[i].unicode() < 128 && std::isxdigit(int(part[i].unicode()))
                              ? std::tolower(int(part[i].unicode())) - 'a' + 10
                              : -1;
        if (digit < 0)
            break;
        // Capping at each digit keeps the next product small, however long the text is. "12a" goes
        // 1, 12 and then stops at 12.
        value = std::min(Ceiling, value * base + digit);
    }
    return negative ? -value : value;
}

} // namespace

PlayPodcast::PlayPodcast(AppContext &context, QWidget *parent)
    : ui::View(parent), m_context(context), m_snd(std::make_unique<media::Sound>(context.audio))
{
    setTitle(InitialTitle);
    m_playTimer.setInterval(TickMs);
    connect(&m_playTimer, &QTimer::timeout, this, [this] { playTimer_timer(); });

    m_button1 = new QToolButton(this);
    m_button1->setObjectName(QStringLiteral("button1"));
    m_button1->setText(BackLabel);
    m_button1->setIcon(platform::ui::builtInIcon(QStringLiteral(":/buttons/prev.png")));
    m_button1->setIconSize(QSize(28, 28));
    m_button1->setAutoRaise(true);
    m_button1->setFocusPolicy(Qt::NoFocus);
    m_button1->setToolTip(BackLabel);
    setActionContent({m_button1});

    m_lbDesc = new ui::StyledText(this);
    m_lbDesc->setObjectName(QStringLiteral("lbDesc"));

    m_lbPosition = timeLabel(u"lbPosition", PositionCaption, this);
    m_lbPosition->setStyleSheet(palette::sheet(u"color: @secondaryText;"));
    m_lbMinutes = timeLabel(u"lbMinutes", convertToHHMMSS(0), this);
    m_lbLength = timeLabel(u"lbLength", convertToHHMMSS(0), this);
    m_mp3Slider = new ui::Slider(this);
    m_mp3Slider->setObjectName(QStringLiteral("mp3Slider"));
    m_mp3Slider->setRange(0, 0);
    m_mp3Slider->setDataTipFunction([this](int value) { return sliderTip(value); });
    m_btPlay = controlButton(PlayLabel, u"btPlay", this);
    m_btStop = controlButton(StopLabel, u"btStop", this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    column->addWidget(m_lbDesc, 1);
    auto *times = new QHBoxLayout;
    times->addWidget(m_lbPosition);
    times->addWidget(m_lbMinutes);
    times->addStretch();
    times->addWidget(m_lbLength);
    column->addLayout(times);
    column->addWidget(m_mp3Slider);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btPlay);
    buttons->addWidget(m_btStop);
    column->addLayout(buttons);

    connect(m_btPlay, &QPushButton::clicked, this, [this] { btPlay_click(); });
    connect(m_btStop, &QPushButton::clicked, this, [this] { btStop_click(); });
    connect(m_button1, &QToolButton::clicked, this, [this] { button1_click(); });
    m_subscriptions += listen<ui::SliderChangeEvent>(
        *m_mp3Slider, [this](const ui::SliderChangeEvent &) { mp3Slider_change(); });
    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { view1_creationCompleteHandler(); });
    m_subscriptions += listen<ui::BackKeyPressedEvent>(
        *this, [this](const ui::BackKeyPressedEvent &e) { view1_backKeyPressedHandler(e); });
    // Leaving the tab (by hand or for a push story) destroys the screen: nothing may play on.
    m_subscriptions +=
        listen<ui::ViewDeactivateEvent>(*this, [this](const ui::ViewDeactivateEvent &) { tearDown(); });
    m_subscriptions +=
        listen<media::IOErrorEvent>(*m_snd, [this](const media::IOErrorEvent &) { soundFailed(); });
}

// Covers destruction without an earlier Back or deactivation. After one of those, this second run
// finds no channel and a stopped timer.
PlayPodcast::~PlayPodcast()
{
    tearDown();
}

void PlayPodcast::view1_creationCompleteHandler()
{
    if (const auto *item = std::any_cast<std::shared_ptr<Item>>(&data()))
        m_thisItem = *item;
    else if (const auto *record = std::any_cast<RecordPtr>(&data()))
        m_thisItem = std::dynamic_pointer_cast<Item>(*record);
    const std::shared_ptr<Enclosure> enclosure = m_thisItem ? m_thisItem->enclosure() : nullptr;
    const std::optional<QString> address = enclosure ? enclosure->url() : std::nullopt;
    setTitle(m_thisItem ? m_thisItem->title().value_or(QString()) : QString());
    m_lbDesc->setHtmlFragment(m_thisItem ? m_thisItem->description().value_or(QString()) : QString());
    // Loaded here, before any Play; only an http(s) address is loaded at all.
    m_req = address ? QUrl(*address) : QUrl();
    // The flag is tested first, so a screen already torn down does not start a load.
    const bool playable = !m_tornDown && m_snd->load(m_req);
    // Without playable sound the length stays 0, which shows as 00:00 and leaves the slider at 0
    // to 0.
    const qint32 length =
        playable && m_thisItem ? stringToHHMMSS(m_thisItem->itunes_duration().value_or(QString())) : 0;
    m_lbLength->setText(convertToHHMMSS(length));
    m_mp3Slider->setMaximum(length);
    m_btPlay->setEnabled(playable);
    m_mp3Slider->setEnabled(playable);
}

void PlayPodcast::btPlay_clickHandler()
{
    if (m_btPlay->text() != PlayLabel || m_tornDown)
        return;
    // A playback that runs is kept: a second one would be out of Stop's reach.
    if (!m_channel) {
        startPlayback(0);
        // No channel means nothing sounds, so the timer must not start counting.
        if (!m_channel)
            return;
    }
    // Tested apart from the channel, because a seek made before Play opens a channel without
    // starting the timer; Play then keeps that channel and starts the count.
    if (!m_playTimer.isActive())
        m_playTimer.start();
}

void PlayPodcast::updatePodcastPosition()
{
    // Stops at the largest 32-bit value, since signed overflow is undefined. The counter is not
    // bound by the slider's maximum: with an unknown length the slider stays at 0 while the label
    // counts on.
    if (m_seconds < std::numeric_limits<qint32>::max())
        ++m_seconds;
    m_lbMinutes->setText(convertToHHMMSS(m_seconds));
    // setValue is not the user's: it does not seek. A thumb the supporter holds is left where it is;
    // its release seeks there.
    if (!m_mp3Slider->isSliderDown())
        m_mp3Slider->setValue(std::min(m_mp3Slider->value() + 1, m_mp3Slider->maximum()));
}

void PlayPodcast::mp3Slider_changeHandler()
{
    // Ignored after teardown or a failure, and unless the sound reports that it is loading.
    if (m_tornDown || !m_snd->isLoading() || m_snd->hasFailed())
        return;
    const int value = m_mp3Slider->value();
    // The old channel has to go first: startPlayback overwrites m_channel without stopping it, and
    // two playbacks would sound together.
    stopPlayback();
    // Widened before multiplying, as lengths from 2147484 seconds up would overflow 32 bits in
    // milliseconds. Second 90 becomes 90000.
    startPlayback(qint64(value) * 1000);
    // Ticks go on from the new place. The label follows at the next tick, so after a seek to 90 it
    // shows 01:31.
    m_seconds = value;
}

// Counter, label and slider go back together, matching the next Play, which starts at 0.
void PlayPodcast::btStop_clickHandler()
{
    stopPlayback();
    m_playTimer.stop();
    m_mp3Slider->setValue(0);
    m_lbMinutes->setText(convertToHHMMSS(0));
    m_seconds = 0;
}

void PlayPodcast::button1_clickHandler()
{
    // Done before the pop, so the sound is silent when the slide begins.
    tearDown();
    if (navigator())
        navigator()->popView(ui::ViewTransition::Slide);
}

void PlayPodcast::view1_backKeyPressedHandler(const ui::BackKeyPressedEvent &event)
{
    // The same as the back button, which also pops: the frame's own pop would be a second one.
    event.preventDefault();
    button1_clickHandler();
}

// The tip ignores its argument and formats the slider's current value.
QString PlayPodcast::sliderTip(int) const
{
    return convertToHHMMSS(m_mp3Slider->value());
}

void PlayPodcast::startPlayback(qint64 startMs)
{
    m_channelSubscriptions.clear();
    m_channel = m_snd->play(startMs);
    if (!m_channel)
        return;
    m_channelSubscriptions +=
        listen<media::SoundCompleteEvent>(*m_channel, [this](const media::SoundCompleteEvent &) {
            // The end does what Stop does.
            btStop_clickHandler();
        });
    m_channelSubscriptions += listen<media::SeekRefusedEvent>(
        *m_channel, [this](const media::SeekRefusedEvent &e) { seekRefused(e.position()); });
}

void PlayPodcast::stopPlayback()
{
    m_channelSubscriptions.clear();
    if (m_channel)
        m_channel->stop();
    m_channel.reset();
}

void PlayPodcast::seekRefused(qint64 positionMs)
{
    // The playback goes on, from where it stood or from the beginning: the count and the slider
    // follow it, and the time shows it at the next tick, as after a seek.
    m_seconds = qint32(std::clamp<qint64>(positionMs / 1000, 0, std::numeric_limits<qint32>::max()));
    m_mp3Slider->setValue(std::min(m_seconds, m_mp3Slider->maximum()));
}

// Resets like Stop, but also disables Play and the slider and shows dashes in place of a time.
void PlayPodcast::soundFailed()
{
    stopPlayback();
    m_playTimer.stop();
    m_seconds = 0;
    m_mp3Slider->setValue(0);
    m_mp3Slider->setEnabled(false);
    m_btPlay->setEnabled(false);
    m_lbMinutes->setText(NoPosition);
}

void PlayPodcast::tearDown()
{
    // Set first, so that whatever the following steps set off already sees the screen as closed.
    m_tornDown = true;
    stopPlayback();
    m_playTimer.stop();
    if (m_snd)
        m_snd->close();
}

// 7 becomes "07", while 123 keeps its three digits.
QString PlayPodcast::doubleDigitFormat(quint32 n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

QString PlayPodcast::convertToHHMMSS(double seconds)
{
    // No number of seconds: its parts convert to 0, as an unsigned conversion makes of them.
    if (!std::isfinite(seconds))
        return convertToHHMMSS(0);
    // A negative time is its size after a minus; an unsigned conversion would wrap it.
    if (seconds <= -1)
        return u'-' + convertToHHMMSS(-seconds);
    const double n = std::max(seconds, 0.0);
    const auto s = quint32(std::fmod(n, 60.0));
    const auto m = quint32(std::floor(std::fmod(n, 3600.0) / 60.0));
    const double h = std::floor(n / 3600.0);
    QString hours;
    if (h >= double(std::numeric_limits<quint32>::max()) + 1) {
        // No upper bound: hours past 32 bits are written out in full (at most 305 digits).
        std::array<char, 320> digits{};
        const auto written =
            std::to_chars(digits.data(), digits.data() + digits.size(), h, std::chars_format::fixed, 0);
        hours = QString::fromLatin1(digits.data(), written.ptr - digits.data()) + u':';
    } else if (h >= 1) {
        hours = doubleDigitFormat(quint32(h)) + u':';
    }
    return hours + doubleDigitFormat(m) + u':' + doubleDigitFormat(s);
}

qint32 PlayPodcast::stringToHHMMSS(const QString &text)
{
    // "1:02:05" gives 3600 + 120 + 5 = 3725, "4:30" gives 270, and an empty text gives 0.
    const QList<QStringView> parts = QStringView(text).split(u':');
    qint64 total = 0;
    if (parts.size() >= 3)
        total = readPart(parts[0]) * 3600 + readPart(parts[1]) * 60 + readPart(parts[2]);
    else if (parts.size() == 2)
        total = readPart(parts[0]) * 60 + readPart(parts[1]); // MM:SS, as feeds write short lengths
    else if (parts.size() == 1)
        total = readPart(parts[0]);
    // Parts may be negative, so the sum is clamped and not the parts: "1:-30" gives 30, while "-5"
    // gives 0.
    return qint32(std::clamp<qint64>(total, 0, MaxSeconds));
}
