// Sounds over QtMultimedia's GStreamer backend from a server that ignores byte ranges: a seek it
// cannot honour is refused and the sound goes on playing (from where it stood, or from the
// beginning); it never turns into a failed sound.
#include "RangelessServer.h"

#include "support/Wait.h"

#include "platform/media/MediaEvents.h"
#include "platform/media/Sound.h"
#include "platform/multimedia/QtMultimediaBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace platform;
using namespace platform::media;
using testsupport::RangelessServer;
using testsupport::spin;
using testsupport::waitFor;

namespace {

enum class Step { SeekWhilePlaying, StopThenSeek, SeekBeforePlay, StopThenPlay };

struct RangelessCase {
    const char *name;
    bool claimsRanges;
    Step step;
};

class RangelessAudio : public ::testing::TestWithParam<RangelessCase> {
protected:
    // Follows the channel of the moment: its refusals, and whether the sound failed.
    std::shared_ptr<SoundChannel> play(qint64 startMs)
    {
        channel = sound.play(startMs);
        refusals.reset();
        refused.reset();
        if (channel)
            refusals = listen<SeekRefusedEvent>(
                *channel, [this](const SeekRefusedEvent &e) { refused = e.position(); });
        return channel;
    }
    // The playback moves on from below the position given.
    [[nodiscard]] ::testing::AssertionResult playsOnFromBelow(qint64 ms) const
    {
        if (!waitFor([&] { return channel->isPlaying() && channel->position() > 200; }, 10000))
            return ::testing::AssertionFailure() << "does not play: " << state();
        const qint64 at = channel->position();
        if (at >= ms)
            return ::testing::AssertionFailure() << "plays from " << at;
        if (!waitFor([&] { return channel->position() > at + 300; }, 5000))
            return ::testing::AssertionFailure() << "stands at " << at << ": " << state();
        return ::testing::AssertionSuccess();
    }
    [[nodiscard]] std::string state() const
    {
        return "playing " + std::to_string(int(channel->isPlaying())) + ", at " +
               std::to_string(channel->position()) + ", errors " + std::to_string(errors) + ", requests " +
               QByteArrayList(server.ranges()).join(", ").toStdString();
    }

    RangelessServer server{RangelessServer::tone(60), GetParam().claimsRanges};
    QtMultimediaBackend backend;
    Sound sound{&backend};
    std::shared_ptr<SoundChannel> channel;
    Subscription refusals;
    std::optional<qint64> refused;
    int errors = 0;
    Subscription errorLog = listen<IOErrorEvent>(sound, [this](const IOErrorEvent &) { ++errors; });
};

TEST_P(RangelessAudio, ASeekItCannotHonourLeavesTheSoundPlaying)
{
    ASSERT_TRUE(server.isListening());
    ASSERT_TRUE(sound.load(server.url()));
    ASSERT_TRUE(waitFor([&] { return sound.length() > 0; }, 10000));
    EXPECT_NEAR(double(sound.length()), 60000.0, 50.0);

    switch (GetParam().step) {
    case Step::SeekWhilePlaying: {
        play(0);
        ASSERT_TRUE(waitFor([&] { return channel->position() > 1000; }, 10000)) << state();
        play(30000);
        ASSERT_TRUE(waitFor([&] { return refused.has_value(); }, 10000))
            << "the seek is refused: " << state();
        EXPECT_EQ(*refused, 0) << "and the playback starts again from the beginning";
        EXPECT_TRUE(playsOnFromBelow(5000));
        const QList<QByteArray> ranges = server.ranges();
        EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(), [](const QByteArray &range) {
            return range.startsWith("bytes=") &&
                   range.mid(6, range.indexOf('-') - 6).toLongLong() >= qint64(30) * 16000;
        })) << "the seek asked for its place";

        // Known now: a later seek is refused at once, and the playback goes on where it stands.
        const qsizetype requests = server.ranges().size();
        const qint64 before = channel->position();
        play(40000);
        ASSERT_TRUE(waitFor([&] { return refused.has_value(); }, 2000)) << state();
        EXPECT_GE(*refused, before);
        EXPECT_TRUE(playsOnFromBelow(10000));
        EXPECT_EQ(server.ranges().size(), requests) << "nothing fetched again";
        break;
    }
    case Step::StopThenSeek:
        // The podcast screen's seek: the playback is stopped, then one starts at the offset. Each
        // such seek starts the sound again from the beginning.
        play(0);
        ASSERT_TRUE(waitFor([&] { return channel->position() > 1000; }, 10000)) << state();
        for (const qint64 offset : {30000, 40000}) {
            channel->stop();
            play(offset);
            ASSERT_TRUE(waitFor([&] { return refused.has_value(); }, 10000)) << offset << ": " << state();
            EXPECT_EQ(*refused, 0) << offset;
            EXPECT_TRUE(playsOnFromBelow(5000)) << offset;
        }
        break;
    case Step::SeekBeforePlay:
        play(30000);
        ASSERT_TRUE(waitFor([&] { return refused.has_value(); }, 10000)) << state();
        EXPECT_EQ(*refused, 0);
        EXPECT_TRUE(playsOnFromBelow(5000));
        break;
    case Step::StopThenPlay:
        // Back to the start is a seek too (to the first sample, past the file's header).
        play(0);
        ASSERT_TRUE(waitFor([&] { return channel->position() > 4000; }, 10000)) << state();
        channel->stop();
        play(0);
        EXPECT_TRUE(playsOnFromBelow(3000));
        EXPECT_FALSE(refused.has_value()) << "it plays where it was asked";
        break;
    }
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(sound.hasFailed());

    // Stopped and played again from the beginning, it still plays.
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    play(0);
    EXPECT_TRUE(playsOnFromBelow(1500));
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Media, RangelessAudio,
                         ::testing::Values(RangelessCase{"seekWhilePlaying", false, Step::SeekWhilePlaying},
                                           RangelessCase{"seekWhilePlayingRangesClaimed", true,
                                                         Step::SeekWhilePlaying},
                                           RangelessCase{"stopThenSeek", false, Step::StopThenSeek},
                                           RangelessCase{"seekBeforePlay", true, Step::SeekBeforePlay},
                                           RangelessCase{"stopThenPlay", false, Step::StopThenPlay}),
                         [](const auto &param) { return std::string(param.param.name); });

} // namespace
