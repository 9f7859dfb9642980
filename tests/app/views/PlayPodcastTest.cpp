// The podcast player against a fake audio engine: the length and time formats, the order of
// its set-up, the Play/Stop/Seek/Back table, episodes that cannot play, and its teardown.
#include "views/PlayPodcast.h"
#include "StoryLink.h"
#include "support/AppFixture.h"
#include "support/Printers.h"
#include "support/Wait.h"
#include "valueObjects/Item.h"
#include "views/CorvanePodcasts.h"
#include "views/NewsStory.h"

#include "platform/media/Sound.h"
#include "platform/ui/List.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace testsupport;

namespace {

// --- Formats -------------------------------------------------------------------------------

struct LengthCase {
    // Becomes the last part of the test's name through the lambda that closes the suite, so it
    // must be unique among the rows and hold only letters, digits and underscores.
    const char *name;
    const char16_t *text;
    qint32 seconds;
    // Expected format of the parsed seconds, not of the text: "00:59:60" is read as 3600 and
    // therefore shown as 01:00:00.
    const char16_t *shown;
};

class LengthText : public ::testing::TestWithParam<LengthCase> {};

// Feeds the number that was just parsed into the formatter instead of the expected one. An error
// in reading can therefore fail both expectations; if only the second one fails, the fault lies in
// the formatting.
TEST_P(LengthText, ReadsToSecondsAndShowsThem)
{
    const LengthCase &c = GetParam();
    const qint32 seconds = PlayPodcast::stringToHHMMSS(QString::fromUtf16(c.text));
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(PlayPodcast::convertToHHMMSS(seconds), QString::fromUtf16(c.shown));
}

// The number of parts decides their units: one part is seconds, two are minutes and seconds, three
// are hours, minutes and seconds. An empty part counts as zero, so "1::30" gives 3600 + 0 + 30 =
// 3630. Only the sum is bounded, not each part: "01:-30:00" gives 3600 - 1800 = 1800. The top row
// is exact: 596523 * 3600 + 14 * 60 + 7 = 2147483647, and one second more is read as the same
// value.
INSTANTIATE_TEST_SUITE_P(
    PlayPodcast, LengthText,
    ::testing::Values(
        // Three parts or more, as feeds are expected to write them.
        LengthCase{"hhmmss", u"00:47:30", 2850, u"47:30"},
        LengthCase{"hours", u"01:02:03", 3723, u"01:02:03"},
        LengthCase{"oneDigitHour", u"1:02:03", 3723, u"01:02:03"},
        LengthCase{"zero", u"00:00:00", 0, u"00:00"}, LengthCase{"emptyPart", u"1::30", 3630, u"01:00:30"},
        LengthCase{"outOfRange", u"00:59:60", 3600, u"01:00:00"},
        LengthCase{"fourthIgnored", u"12:34:56:78", 45296, u"12:34:56"},
        LengthCase{"minutesOver60", u"00:75:00", 4500, u"01:15:00"},
        // Short texts as podcast feeds write them.
        LengthCase{"mmss", u"45:30", 2730, u"45:30"}, LengthCase{"mss", u"5:07", 307, u"05:07"},
        LengthCase{"seconds", u"2730", 2730, u"45:30"}, LengthCase{"empty", u"", 0, u"00:00"},
        // Digits are decimal; hexadecimal only after 0x.
        LengthCase{"leadingZero", u"08", 8, u"00:08"}, LengthCase{"leadingZeros", u"00:08:09", 489, u"08:09"},
        LengthCase{"hex", u"0x10", 16, u"00:16"}, LengthCase{"hexUpper", u"0X1f:00", 1860, u"31:00"},
        LengthCase{"hexNoDigits", u"0x", 0, u"00:00"},
        // Read from the start of each part, like parseInt.
        LengthCase{"blanks", u" 7", 7, u"00:07"}, LengthCase{"plus", u"+5", 5, u"00:05"},
        LengthCase{"trailing", u"5min", 5, u"00:05"}, LengthCase{"exponent", u"1e3", 1, u"00:01"},
        LengthCase{"letters", u"abc", 0, u"00:00"}, LengthCase{"arabicDigits", u"\u0663", 0, u"00:00"},
        LengthCase{"negativePart", u"01:-30:00", 1800, u"30:00"},
        // Summed in 64 bits and kept within [0, 2^31 - 1].
        LengthCase{"negative", u"-5", 0, u"00:00"},
        LengthCase{"negativeHours", u"-99999999999:00:00", 0, u"00:00"},
        LengthCase{"largest", u"596523:14:07", 2147483647, u"596523:14:07"},
        LengthCase{"justAbove", u"596523:14:08", 2147483647, u"596523:14:07"},
        LengthCase{"hugeSeconds", u"4294967296", 2147483647, u"596523:14:07"},
        LengthCase{"hugeHours", u"99999999999999999999999:00:00", 2147483647, u"596523:14:07"},
        LengthCase{"hugeHex", u"0xffffffffffffffffffff", 2147483647, u"596523:14:07"}),
    [](const auto &param) { return std::string(param.param.name); });

struct TimeCase {
    const char *name;
    // A double, because the formatter is also given fractions, values past 32 bits, infinities and
    // NaN, none of which a parsed length can be.
    double seconds;
    const char16_t *shown;
};

class TimeText : public ::testing::TestWithParam<TimeCase> {};

// Checks the formatter alone, since many of these inputs cannot come out of stringToHHMMSS, which
// stays within a non-negative 32-bit range.
TEST_P(TimeText, ShowsTheSecondsAsMinutesAndHours)
{
    EXPECT_EQ(PlayPodcast::convertToHHMMSS(GetParam().seconds), QString::fromUtf16(GetParam().shown));
}

constexpr double Inf = std::numeric_limits<double>::infinity();

// Hours are written with as many digits as they need, and the hours part is left out below 3600.
// For 1e10 the whole hours are 2777777, which take 9999997200 seconds; the 2800 left over are
// 46:40. The products built from 4294967295.0 and 4294967296.0 stay far below 2^53, so the doubles
// hold them exactly and the expected seconds are not blurred by rounding.
INSTANTIATE_TEST_SUITE_P(
    PlayPodcastFormat, TimeText,
    ::testing::Values(TimeCase{"zero", 0, u"00:00"}, TimeCase{"nine", 9, u"00:09"},
                      TimeCase{"lastOfAMinute", 59, u"00:59"}, TimeCase{"minute", 60, u"01:00"},
                      TimeCase{"lastOfAnHour", 3599, u"59:59"}, TimeCase{"hour", 3600, u"01:00:00"},
                      TimeCase{"tenHours", 36000, u"10:00:00"},
                      TimeCase{"hundredHours", 360000, u"100:00:00"},
                      // A fraction is cut off, never rounded.
                      TimeCase{"fraction", 125.5, u"02:05"}, TimeCase{"almostAMinute", 59.999, u"00:59"},
                      // No upper bound: lengths stop at 2^31 - 1 when read, times do not.
                      TimeCase{"largestLength", 2147483647, u"596523:14:07"},
                      TimeCase{"pastTheLargestLength", 2147483648.0, u"596523:14:08"},
                      TimeCase{"tenBillion", 1e10, u"2777777:46:40"},
                      TimeCase{"lastOf32BitHours", 4294967295.0 * 3600 + 3599, u"4294967295:59:59"},
                      TimeCase{"hoursPast32Bits", 4294967296.0 * 3600 + 61, u"4294967296:01:01"},
                      TimeCase{"1e15", 1e15, u"277777777777:46:40"},
                      // Below zero: the size after a minus; less than a second below is no time.
                      TimeCase{"minusFive", -5, u"-00:05"}, TimeCase{"minusFraction", -125.5, u"-02:05"},
                      TimeCase{"minusHour", -3600, u"-01:00:00"},
                      TimeCase{"minusTenBillion", -1e10, u"-2777777:46:40"},
                      TimeCase{"minusHalf", -0.5, u"00:00"}, TimeCase{"minusZero", -0.0, u"00:00"},
                      // Not a number of seconds: nothing to count.
                      TimeCase{"nan", std::numeric_limits<double>::quiet_NaN(), u"00:00"},
                      TimeCase{"infinity", Inf, u"00:00"}, TimeCase{"minusInfinity", -Inf, u"00:00"}),
    [](const auto &param) { return std::string(param.param.name); });

// Repeats the hour count by an independent route, floor(|n| / 3600) printed without decimals,
// because a literal of some 300 digits could not be read. Any detour through an integer type would
// overflow here and show up as a difference.
TEST(PlayPodcastFormat, TheLargestTimesAreWrittenOutInFull)
{
    for (const double n : {1e300, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        const QString shown = PlayPodcast::convertToHHMMSS(n);
        // Everything before the first colon, which includes the minus sign of a negative time.
        const QString hours = shown.section(u':', 0, 0);
        // The largest double divided by 3600 is about 5e304, that is 305 digits, so 400 characters
        // leave room for them and the terminator.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.0f", std::floor(std::abs(n) / 3600));
        EXPECT_EQ(hours, (n < 0 ? QStringLiteral("-") : QString()) + QString::fromLatin1(expected)) << n;
        // The six extra characters are ":MM:SS". Only their width is checked: at this size
        // neighbouring doubles lie much further apart than an hour, so the minutes and seconds
        // carry no information.
        EXPECT_EQ(shown.size(), hours.size() + 6) << n;
    }
}

// Two digits are a minimum width and not a limit: 7 is padded to 07, while 123 and the largest
// 32-bit unsigned value come out whole.
TEST(PlayPodcastFormat, DoubleDigitFormat)
{
    EXPECT_EQ(PlayPodcast::doubleDigitFormat(0), u"00");
    EXPECT_EQ(PlayPodcast::doubleDigitFormat(7), u"07");
    EXPECT_EQ(PlayPodcast::doubleDigitFormat(10), u"10");
    EXPECT_EQ(PlayPodcast::doubleDigitFormat(123), u"123");
    EXPECT_EQ(PlayPodcast::doubleDigitFormat(4294967295u), u"4294967295");
}

// Builds the view directly and never pushes it on a navigator, so its creation does not complete
// and the defaults remain. Once opened through the app, the view takes the episode's title
// instead, as the tests below check.
TEST(PlayPodcastTitle, IsPlayPodcastUntilCreationCompletes)
{
    AppContext context;
    PlayPodcast view(context);
    EXPECT_EQ(view.title(), u"PlayPodcast");
    EXPECT_EQ(view.btPlay()->text(), u"Play");
}

// --- The screen ------------------------------------------------------------------------------

const QString Audio = QStringLiteral("http://127.0.0.1:9/audio/ep.wav");

// Drives the real app up to the player screen, then lets each test act on the view and compare it
// with what the fake engine recorded. The helpers call the view's handlers directly, so a test
// needs neither real time nor a real drag.
class Player : public AppFixture {
protected:
    // Zero-based index of the podcast tab. It is the last one, which is why open() waits for Tab +
    // 1 = 7 navigators before selecting it.
    static constexpr int Tab = 6;

    // Goes the way a user does: start the app, select the tab, wait for the one-episode list,
    // choose row 0, wait for the player's creation. The app owns the returned view, so the
    // reference holds only until the view is popped or its tab is left. The checks are EXPECT and
    // not ASSERT because a fatal assertion returns void and cannot be used in a function that
    // returns a value.
    PlayPodcast &open(const EpisodeEntry &episode)
    {
        // The feed has to be in place before the app starts, otherwise a request could reach the
        // server before there is an episode to answer with.
        server.respond(PodcastPath, podcastFeedXml({episode}));
        startApp();
        EXPECT_TRUE(waitFor([this] { return app->navigatorCount() == Tab + 1; }));
        app->setSelectedIndex(Tab);
        EXPECT_TRUE(waitFor([this] {
            // The cast gives null while there is no active view or a different one, so the
            // condition tests the pointer first and keeps waiting.
            auto *list = qobject_cast<CorvanePodcasts *>(app->navigatorAt(Tab)->activeView());
            return list && list->lsPodcasts()->length() == 1;
        }));
        auto *list = qobject_cast<CorvanePodcasts *>(app->navigatorAt(Tab)->activeView());
        list->lsPodcasts_change(0);
        auto *view = qobject_cast<PlayPodcast *>(app->navigatorAt(Tab)->activeView());
        EXPECT_NE(view, nullptr);
        // The title, the length and the sound are set up when creation completes; a test that went
        // on earlier would still see the defaults.
        EXPECT_TRUE(waitFor([view] { return view->isCreationComplete(); }));
        return *view;
    }
    PlayPodcast &open(const QString &duration = QStringLiteral("00:47:30"))
    {
        return open({QStringLiteral("Episode 7"), Audio, duration});
    }
    PlayPodcast *current() { return qobject_cast<PlayPodcast *>(app->navigatorAt(Tab)->activeView()); }

    // The supporter's seek: the slider moved, then its change reported.
    static void seek(PlayPodcast &view, int seconds)
    {
        // Setting the value from code does not report a change by itself, so the handler is called
        // explicitly. If both led to a seek, each call would add two entries to the recorded
        // starts.
        view.mp3Slider()->setValue(seconds);
        view.mp3Slider_change();
    }
    static void ticks(PlayPodcast &view, int n)
    {
        // Runs the timer's handler at once, whether or not the timer is active. Sixty-one ticks
        // therefore take no real minute, and a test that cares about the timer has to check
        // isActive() separately.
        for (int i = 0; i < n; ++i)
            view.playTimer_timer();
    }
};

// Separates loading from playing: right after creation one sound is open, yet its list of starts
// is empty. The slider counts in seconds, so 00:47:30 gives it a maximum of 47 * 60 + 30 = 2850.
TEST_F(Player, LoadsTheSoundOnceAtCreationBeforeAnyPlay)
{
    PlayPodcast &view = open();
    EXPECT_EQ(view.title(), u"Episode 7");
    ASSERT_EQ(audio.openCount(), 1);
    EXPECT_EQ(audio.last().url, QUrl(Audio));
    EXPECT_EQ(view.req(), QUrl(Audio));
    EXPECT_TRUE(audio.last().starts.isEmpty());
    EXPECT_EQ(view.lbLength()->text(), u"47:30");
    EXPECT_EQ(view.mp3Slider()->maximum(), 2850);
    EXPECT_EQ(view.lbMinutes()->text(), u"00:00");
    EXPECT_FALSE(view.playTimer().isActive());
    EXPECT_EQ(view.playTimer().interval(), 1000);

    // Play and every seek start a playback of that one sound.
    view.btPlay()->click();
    // The view works in seconds and the engine in milliseconds, so this seek is recorded as 30000.
    seek(view, 30);
    seek(view, 90);
    view.btStop()->click();
    view.btPlay()->click();
    EXPECT_EQ(audio.openCount(), 1);
    EXPECT_EQ(audio.last().starts, (QList<qint64>{0, 30000, 90000, 0}));
}

// One row of the state table: a script of actions, then what the screen shows.
struct StateCase {
    const char *name;
    const char *script; // P play, T tick, S<n>; seek, R<n>; seek refused, going on from n s, X stop, E end
    // Start positions in milliseconds, one for each playback begun, in order. A refused seek adds
    // nothing, since the playback goes on without a new start.
    QList<qint64> starts;
    bool playing;
    // Kept apart from playing because a seek before Play gives a sounding playback without a
    // running tick.
    bool ticking;
    // The view's own count. It can differ from the slider, which stops at its maximum, and from
    // the label, which a seek leaves unchanged until the next tick.
    qint32 seconds;
    int slider;
    const char16_t *minutes;
    // Last and with a default, so that only rows needing another length have to name it.
    const char *duration = "00:47:30";
};

// Takes the parameter from WithParamInterface because Player already is a test fixture;
// TestWithParam would bring in a second Test base.
class PlayerStates : public Player, public ::testing::WithParamInterface<StateCase> {};

// Interprets the script one character at a time, then compares every visible and recorded effect
// with the row. The state after the last action alone is checked, so an intermediate state needs a
// row of its own, such as seekWhilePlaying beside seekWhilePlayingThenTick.
TEST_P(PlayerStates, FollowTheTable)
{
    const StateCase &c = GetParam();
    PlayPodcast &view = open(QString::fromLatin1(c.duration));
    for (const char *p = c.script; *p; ++p) {
        switch (*p) {
        case 'P':
            view.btPlay()->click();
            break;
        case 'T':
            ticks(view, 1);
            break;
        case 'X':
            view.btStop()->click();
            break;
        case 'E':
            // Ending the stream needs a playback that runs, so a script with E before any P or S
            // stops here instead of using a null pointer.
            ASSERT_NE(audio.live(), nullptr);
            audio.live()->end();
            break;
        case 'S':
        // Both actions carry a number. S moves the slider there; R makes the running playback
        // report that it goes on from that second.
        case 'R': {
            char *end = nullptr;
            // Leaves end at the ';' behind the digits. In "S600;T" p is then set to that ';' and
            // the loop's ++p lands on T, so a number without its ';' would swallow the next
            // action.
            const long seconds = std::strtol(p + 1, &end, 10);
            if (*p == 'S') {
                seek(view, int(seconds));
            } else {
                ASSERT_NE(audio.live(), nullptr);
                audio.live()->refuseSeek(qint64(seconds) * 1000);
            }
            p = end; // the ';'
            break;
        }
        default:
            FAIL() << "bad script";
        }
    }
    // Valid even for the empty script, because the sound is opened at creation and its starts are
    // simply empty.
    EXPECT_EQ(audio.last().starts, c.starts);
    EXPECT_EQ(audio.anyPlaying(), c.playing);
    EXPECT_EQ(view.hasChannel(), c.playing);
    EXPECT_EQ(view.playTimer().isActive(), c.ticking);
    EXPECT_EQ(view.seconds(), c.seconds);
    EXPECT_EQ(view.mp3Slider()->value(), c.slider);
    EXPECT_EQ(view.lbMinutes()->text(), QString::fromUtf16(c.minutes));
    // Whatever happened, the supporter can still play and seek.
    EXPECT_TRUE(view.btPlay()->isEnabled());
    // Checked for every row, so neither Stop, the end of the stream nor a refused seek may leave
    // the controls disabled.
    EXPECT_TRUE(view.mp3Slider()->isEnabled());
}

// In seekRefusedThenTick, three ticks bring the count to 3, the seek sets it to 600, the refusal
// puts it back to 0 and the last tick makes it 1; starts still holds only 0 and 600000. In
// pastTheMaximum the episode lasts 2 seconds, so after four ticks the count is 4 and the slider is
// 2.
INSTANTIATE_TEST_SUITE_P(
    PlayPodcast, PlayerStates,
    ::testing::Values(
        StateCase{"ready", "", {}, false, false, 0, 0, u"00:00"},
        StateCase{"play", "P", {0}, true, true, 0, 0, u"00:00"},
        StateCase{"play61Ticks",
                  "PTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT",
                  {0},
                  true,
                  true,
                  61,
                  61,
                  u"01:01"},
        // A seek replaces the playback; the time shows the new place at the next tick.
        StateCase{"seekWhilePlaying", "PTTTS600;", {0, 600000}, true, true, 600, 600, u"00:03"},
        StateCase{"seekWhilePlayingThenTick", "PTTTS600;T", {0, 600000}, true, true, 601, 601, u"10:01"},
        StateCase{"stopThenPlay", "PTTTTTXPT", {0, 0}, true, true, 1, 1, u"00:01"},
        StateCase{"stopBeforePlay", "X", {}, false, false, 0, 0, u"00:00"},
        StateCase{"stopAfterTicks", "PTTTX", {0}, false, false, 0, 0, u"00:00"},
        // A seek from Ready starts the playback there, without the tick.
        StateCase{"seekBeforePlay", "S30;", {30000}, true, false, 30, 30, u"00:00"},
        // A second Play keeps the playback that runs; only the tick part of Play acts.
        StateCase{"secondPlay", "PTTP", {0}, true, true, 2, 2, u"00:02"},
        StateCase{"playAfterSeek", "S30;PT", {30000}, true, true, 31, 31, u"00:31"},
        // The end of the stream does what Stop does; Play then starts again from the beginning.
        StateCase{"endOfStream", "PTTTTE", {0}, false, false, 0, 0, u"00:00"},
        StateCase{"playAfterEnd", "PTTEPT", {0, 0}, true, true, 1, 1, u"00:01"},
        // A seek the stream cannot honour (the server ignores byte ranges): the playback goes on
        // from the beginning or from where it stood, and the count and the slider follow it.
        StateCase{"seekRefused", "PTTTS600;R0;", {0, 600000}, true, true, 0, 0, u"00:03"},
        StateCase{"seekRefusedThenTick", "PTTTS600;R0;T", {0, 600000}, true, true, 1, 1, u"00:01"},
        StateCase{"seekRefusedPlaysOn", "PTTTS600;R3;T", {0, 600000}, true, true, 4, 4, u"00:04"},
        StateCase{"seekRefusedBeforePlay", "S30;R0;", {30000}, true, false, 0, 0, u"00:00"},
        StateCase{"playAfterRefusedSeek", "S30;R0;PT", {30000}, true, true, 1, 1, u"00:01"},
        StateCase{
            "stopAndPlayAfterRefusedSeek", "PTTS600;R0;TXPT", {0, 600000, 0}, true, true, 1, 1, u"00:01"},
        // The slider stays at its maximum while the count goes on.
        StateCase{"pastTheMaximum", "PTTTT", {0}, true, true, 4, 2, u"00:04", "00:00:02"}),
    [](const auto &param) { return std::string(param.param.name); });

// The view moves the slider itself on each tick and on Stop. If such a move counted as a user's
// change, each tick would restart the playback, which would show as further entries in starts.
TEST_F(Player, TheTickAndStopMoveTheSliderWithoutSeeking)
{
    PlayPodcast &view = open();
    int changes = 0;
    auto counting = platform::listen<platform::ui::SliderChangeEvent>(
        *view.mp3Slider(), [&](const platform::ui::SliderChangeEvent &) { ++changes; });
    view.btPlay()->click();
    ticks(view, 5);
    view.btStop()->click();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(audio.last().starts, (QList<qint64>{0}));
}

// Sends real key and mouse events, unlike the seek helper, and so covers the path from the widget
// to the handler. The view is sized and shown first because the click position is computed from
// the slider's actual width.
TEST_F(Player, TheSupportersKeyOrClickOnTheSliderSeeks)
{
    PlayPodcast &view = open();
    view.resize(480, 700);
    view.show();
    platform::ui::Slider *slider = view.mp3Slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(audio.last().starts, (QList<qint64>{1000}));
    EXPECT_EQ(view.seconds(), 1);
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    ASSERT_EQ(audio.last().starts.size(), 2);
    // A lower bound only, as the exact value depends on the slider's width and drawing style. Near
    // the right end of a 2850-second range it must lie well beyond 2000.
    EXPECT_GT(audio.last().starts.last(), 2000 * 1000);
    EXPECT_EQ(view.seconds(), slider->value());
}

// Holds the thumb at 40 while three ticks pass: the label follows the count to 00:03 and the
// slider does not move. After the release the next tick gives 41 and not 4, so the count has taken
// over the place where the thumb was let go.
TEST_F(Player, TheTickLeavesAHeldThumbWhereTheSupporterHasIt)
{
    PlayPodcast &view = open();
    view.btPlay()->click();
    view.mp3Slider()->setSliderDown(true);
    view.mp3Slider()->setSliderPosition(40);
    ticks(view, 3);
    EXPECT_EQ(view.mp3Slider()->value(), 40);
    EXPECT_EQ(view.lbMinutes()->text(), u"00:03") << "the count goes on";
    view.mp3Slider()->setSliderDown(false);
    ticks(view, 1);
    EXPECT_EQ(view.mp3Slider()->value(), 41);
}

TEST_F(Player, TheDataTipShowsTheSlidersPosition)
{
    // Two hours make a maximum of 7200, so 3600 is within range; the default length ends at 2850.
    PlayPodcast &view = open(QStringLiteral("02:00:00"));
    view.mp3Slider()->setValue(3600);
    EXPECT_EQ(view.mp3Slider()->tipText(), u"01:00:00");
}

struct UnplayableCase {
    const char *name;
    const char16_t *audio; // empty: no enclosure
};

class UnplayableEpisode : public Player, public ::testing::WithParamInterface<UnplayableCase> {};

// The feed gives a length of 47:30, yet the screen must show 00:00 and a slider range of zero,
// because no sound was opened. The title is still the episode's own.
TEST_P(UnplayableEpisode, LoadsNothingAndPlayAndSeekStartNothing)
{
    const UnplayableCase &c = GetParam();
    PlayPodcast &view = open(
        {QStringLiteral("Lost episode"), QString::fromUtf16(c.audio), QStringLiteral("00:47:30"), {}, {}});
    EXPECT_EQ(audio.openCount(), 0);
    EXPECT_EQ(view.lbLength()->text(), u"00:00");
    EXPECT_EQ(view.mp3Slider()->maximum(), 0);
    // Calls the handler instead of clicking, because click() on a disabled Qt button does nothing
    // and the handler's own check would go untested.
    view.btPlay_click();
    seek(view, 30);
    EXPECT_FALSE(view.playTimer().isActive());
    EXPECT_FALSE(view.hasChannel());
    EXPECT_EQ(view.lbMinutes()->text(), u"00:00");
    EXPECT_EQ(view.title(), u"Lost episode");
}

// The rows vary the scheme, leave out the host or give only a path. A new kind of address that
// must not be played belongs here.
INSTANTIATE_TEST_SUITE_P(PlayPodcast, UnplayableEpisode,
                         ::testing::Values(UnplayableCase{"noEnclosure", u""},
                                           UnplayableCase{"file", u"file:///etc/passwd"},
                                           UnplayableCase{"ftp", u"ftp://127.0.0.1/ep.mp3"},
                                           UnplayableCase{"javascript", u"javascript:alert(1)"},
                                           UnplayableCase{"relative", u"/audio/ep.wav"},
                                           UnplayableCase{"noHost", u"http:///ep.wav"}),
                         [](const auto &param) { return std::string(param.param.name); });

// Differs from the noEnclosure row: the item does have an enclosure object, and only its address
// is missing. A check for a null enclosure alone would not cover it.
TEST_F(Player, AnEnclosureWithoutAnAddressLoadsNothing)
{
    EpisodeEntry e{QStringLiteral("No url"), {}, QStringLiteral("00:10:00")};
    e.enclosureWithoutUrl = true;
    PlayPodcast &view = open(e);
    ASSERT_NE(view.thisItem()->enclosure(), nullptr);
    EXPECT_FALSE(view.thisItem()->enclosure()->url());
    EXPECT_EQ(audio.openCount(), 0);
    EXPECT_EQ(view.lbLength()->text(), u"00:00");
    EXPECT_FALSE(view.btPlay()->isEnabled());
}

// Failure is not the same as the end of a stream. The label turns to --:-- instead of 00:00, and
// Play and seek afterwards start nothing, so starts keeps its single 0.
TEST_F(Player, AStreamThatFailsStopsTheTickAndShowsNoPosition)
{
    PlayPodcast &view = open();
    view.btPlay()->click();
    ticks(view, 3);
    ASSERT_NE(audio.live(), nullptr);
    audio.live()->fail();
    EXPECT_FALSE(view.playTimer().isActive());
    EXPECT_FALSE(view.hasChannel());
    EXPECT_EQ(view.lbMinutes()->text(), u"--:--");
    EXPECT_EQ(view.mp3Slider()->value(), 0);
    view.btPlay_click();
    seek(view, 10);
    EXPECT_FALSE(view.playTimer().isActive());
    EXPECT_EQ(audio.last().starts, (QList<qint64>{0}));
}

TEST_F(Player, TheDescriptionLoadsNoResourceAndOpensNoLink)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("local.png"));
    // The picture really exists on disk, so its absence from the document cannot be put down to a
    // missing file.
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    const QString html = QStringLiteral("<p>Hear <b>Lind</b> <a href=\"http://127.0.0.1:9/x\">here</a></p>"
                                        "<img src=\"file://%1\"><link rel=\"stylesheet\" href=\"file://%1\">")
                             .arg(picture);
    PlayPodcast &view = open({QStringLiteral("Episode"), Audio, QStringLiteral("00:01:00"), html});
    const QTextDocument *doc = view.lbDesc()->document();
    EXPECT_TRUE(doc->toPlainText().contains(u"Hear Lind here"));
    EXPECT_FALSE(doc->toHtml().contains(u"<img"));
    // Asks the document for the resource by its address, which would also find a picture that was
    // loaded but is not shown.
    EXPECT_FALSE(doc->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture)).isValid());
    EXPECT_FALSE(view.lbDesc()->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_FALSE(view.lbDesc()->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    view.resize(480, 700);
    view.show();
    // Sent to the viewport because that is the widget of a Qt text area that receives mouse
    // events. The view is shown beforehand so that the text is laid out.
    QTest::mouseClick(view.lbDesc()->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
    EXPECT_TRUE(browser.opened().isEmpty());
}

TEST_F(Player, TheDescriptionShowsItsTextAfterAnUnclosedLinkAndInsideATable)
{
    // Qt's importer, given the first, shows nothing after the link; given the second, lays out a table.
    const QString html = QStringLiteral("<p>Link <b>ahead</b></p><link rel=\"stylesheet\" href=\"x.css\">"
                                        "<p>Link behind</p><table><tr><td>Cell one</td><td>Cell two</td></tr>"
                                        "</table><ul><li>Item</li></ul>");
    PlayPodcast &view = open({QStringLiteral("Episode"), Audio, QStringLiteral("00:01:00"), html});
    const QTextDocument *doc = view.lbDesc()->document();
    const QString text = doc->toPlainText();
    EXPECT_TRUE(text.contains(u"Link ahead")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Link behind")) << text.toStdString();
    // The two cells must be joined by a space; without it their words would run together.
    EXPECT_TRUE(text.contains(u"Cell one Cell two")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Item")) << text.toStdString();
    // Qt represents a table as a child frame of the root frame, so an empty list proves that the
    // cells became plain text.
    EXPECT_TRUE(doc->rootFrame()->childFrames().isEmpty()) << "no table";
    // Qt writes bold text back as a font weight of 700, not as the original element.
    EXPECT_TRUE(doc->toHtml().contains(u"font-weight:700")) << "bold stays";
}

// Teardown: the playback, the tick and the load end, and the screen is destroyed.
enum class Leave { BackButton, BackKey, OtherTab, PushStory };

class PlayerTeardown : public Player, public ::testing::WithParamInterface<Leave> {};

// Leaves a playing screen in four ways and expects the same end each time. Stopping the sound and
// dropping the load are checked at once, without waiting, while the view's destruction may come
// later and is waited for.
TEST_P(PlayerTeardown, EndsPlaybackTickAndLoad)
{
    PlayPodcast &view = open();
    // Becomes null when the view is destroyed. After the switch only this pointer may be used,
    // since the reference may no longer refer to a living object.
    QPointer<PlayPodcast> screen = &view;
    view.btPlay()->click();
    ticks(view, 2);
    // Makes sure there is something to end; otherwise the checks after the switch would pass
    // without proving anything.
    ASSERT_TRUE(audio.anyPlaying());
    switch (GetParam()) {
    case Leave::BackButton:
        view.backButton()->click();
        break;
    case Leave::BackKey: {
        platform::ui::BackKeyPressedEvent back;
        view.dispatchEvent(back);
        // The prevented default shows that the view has dealt with the key itself.
        EXPECT_TRUE(back.isDefaultPrevented());
        break;
    }
    case Leave::OtherTab:
        app->setSelectedIndex(1);
        break;
    case Leave::PushStory:
        // What a push message does: the news tab selected with the story pushed on it.
        app->setSelectedIndex(0);
        app->theNewsViewNav->pushView(
            platform::ui::ViewClass::make<NewsStory>([this] { return new NewsStory(context); }),
            StoryLink{QStringLiteral("Story"), QStringLiteral("http://127.0.0.1:9/s")});
        break;
    }
    EXPECT_FALSE(audio.anyPlaying());
    EXPECT_TRUE(audio.last().destroyed) << "the load is abandoned";
    ASSERT_TRUE(waitFor([&] { return screen.isNull(); }));
    EXPECT_EQ(audio.openCount(), 1);
    // Only the two back actions pop the view from this tab's stack, so only they are held to a
    // length of 1. A second pop would take away the list too.
    if (GetParam() == Leave::BackButton || GetParam() == Leave::BackKey) {
        EXPECT_EQ(app->navigatorAt(Tab)->length(), 1) << "popped once, back to the list";
    }
}

INSTANTIATE_TEST_SUITE_P(PlayPodcast, PlayerTeardown,
                         ::testing::Values(Leave::BackButton, Leave::BackKey, Leave::OtherTab,
                                           Leave::PushStory),
                         [](const auto &param) {
                             // Has no default, so a compiler can warn when a new way of leaving
                             // lacks a name. The empty string after the switch is not a valid test
                             // name and would be rejected by GoogleTest.
                             switch (param.param) {
                             case Leave::BackButton:
                                 return std::string("backButton");
                             case Leave::BackKey:
                                 return std::string("backKey");
                             case Leave::OtherTab:
                                 return std::string("otherTab");
                             case Leave::PushStory:
                                 return std::string("pushStory");
                             }
                             return std::string();
                         });

// Going back must not depend on a playback: here there is no channel and no running tick to end,
// and the list must still return as the active view.
TEST_F(Player, BackBeforeAnyPlayPops)
{
    PlayPodcast &view = open();
    view.backButton()->click();
    EXPECT_EQ(app->navigatorAt(Tab)->length(), 1);
    EXPECT_NE(qobject_cast<CorvanePodcasts *>(app->navigatorAt(Tab)->activeView()), nullptr);
}

} // namespace
