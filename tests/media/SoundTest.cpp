// Sounds and their channels over a fake engine: one load, at most one playback, and what a
// replaced, ended or failed playback still reaches.
#include "support/FakeAudio.h"

#include "platform/media/MediaEvents.h"
#include "platform/media/Sound.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::media;
using testsupport::FakeAudioBackend;

namespace {

// Plays sounds through a FakeAudioBackend that records every open, start and halt, so each test
// can compare what a channel reports with what the engine was asked to do. Tests load first and
// then play, since play gives null until a load has been accepted. Ends, refused seeks and
// failures are injected through backend.live() and are expected to reach only the playback then
// running, or the sound itself for a failure.
const QUrl Audio(QStringLiteral("http://127.0.0.1:9/audio/ep.wav"));

TEST(Sound, LoadsOnceAndOnlyFromHttpAddresses)
{
    FakeAudioBackend backend;
    // Each address gets a fresh Sound, as one sound takes a single load. A relative path and an
    // http URL without a host are refused like the foreign schemes, so the scheme alone does not
    // decide.
    for (const char *refused : {"file:///etc/passwd", "ftp://127.0.0.1/a.wav", "javascript:x", "/audio/a.wav",
                                "http:///a.wav", ""}) {
        Sound sound(&backend);
        EXPECT_FALSE(sound.load(QUrl(QString::fromLatin1(refused)))) << refused;
        EXPECT_EQ(sound.play(), nullptr) << refused;
    }
    // The refusal comes before the engine is asked for a stream.
    EXPECT_EQ(backend.openCount(), 0);

    Sound sound(&backend);
    // QUrl lower-cases the scheme while parsing, so capitals make no difference.
    EXPECT_TRUE(sound.load(QUrl(QStringLiteral("HTTPS://127.0.0.1:9/a.wav"))));
    EXPECT_FALSE(sound.load(Audio)) << "a sound is loaded once";
    EXPECT_EQ(backend.openCount(), 1);
    Sound orphan(nullptr);
    EXPECT_FALSE(orphan.load(Audio));
}

TEST(Sound, KeepsAtMostOnePlaybackAndAReplacedChannelReachesNothing)
{
    FakeAudioBackend backend;
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(Audio));
    const auto first = sound.play(0);
    ASSERT_NE(first, nullptr);
    const auto second = sound.play(30000);
    // Both starts land on one stream: the second play moves it from 0 to 30000 and opens nothing
    // new.
    EXPECT_EQ(backend.last().starts, (QList<qint64>{0, 30000}));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    first->stop(); // replaced: it must not stop the playback that took its place
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(backend.last().halts, 0);
    second->stop();
    EXPECT_FALSE(backend.anyPlaying());
    EXPECT_EQ(second->position(), 30000) << "a stopped channel keeps where it stood";
    EXPECT_EQ(backend.openCount(), 1);
}

TEST(Sound, TheEndReachesOnlyTheCurrentChannel)
{
    FakeAudioBackend backend;
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(Audio));
    const auto old = sound.play(0);
    const auto current = sound.play(5000);
    int oldEnds = 0;
    int currentEnds = 0;
    // The subscriptions are declared after the counters, so they are destroyed before the
    // variables their lambdas capture by reference.
    auto a = listen<SoundCompleteEvent>(*old, [&](const SoundCompleteEvent &) { ++oldEnds; });
    auto b = listen<SoundCompleteEvent>(*current, [&](const SoundCompleteEvent &) { ++currentEnds; });
    backend.live()->end();
    EXPECT_EQ(oldEnds, 0);
    EXPECT_EQ(currentEnds, 1);
    EXPECT_FALSE(current->isPlaying());
    backend.live()->end(); // no playback any more
    EXPECT_EQ(currentEnds, 1);
}

TEST(Sound, ARefusedSeekReachesOnlyTheCurrentChannelAndTheSoundPlaysOn)
{
    FakeAudioBackend backend;
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(Audio));
    const auto old = sound.play(0);
    const auto current = sound.play(30000);
    QList<qint64> oldRefusals;
    QList<qint64> currentRefusals;
    auto a = listen<SeekRefusedEvent>(*old, [&](const SeekRefusedEvent &e) { oldRefusals << e.position(); });
    auto b = listen<SeekRefusedEvent>(*current,
                                      [&](const SeekRefusedEvent &e) { currentRefusals << e.position(); });
    // The engine goes on from 0 instead of the 30000 asked for; the event carries that place and
    // position() follows it.
    backend.live()->refuseSeek(0);
    EXPECT_TRUE(oldRefusals.isEmpty());
    EXPECT_EQ(currentRefusals, QList<qint64>{0});
    EXPECT_TRUE(current->isPlaying());
    EXPECT_EQ(current->position(), 0);
    EXPECT_FALSE(sound.hasFailed());
    current->stop();
    backend.live()->refuseSeek(0); // no playback any more
    EXPECT_EQ(currentRefusals.size(), 1);
    EXPECT_NE(sound.play(0), nullptr);
}

TEST(Sound, AFailedStreamPlaysNothingMore)
{
    FakeAudioBackend backend;
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(Audio));
    int errors = 0;
    auto s = listen<IOErrorEvent>(sound, [&](const IOErrorEvent &) { ++errors; });
    const auto channel = sound.play(0);
    backend.live()->fail();
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(sound.hasFailed());
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(sound.play(0), nullptr);
    // The one start is from before the failure: the later play returned null without reaching the
    // stream.
    EXPECT_EQ(backend.last().starts.size(), 1);
}

TEST(Sound, CloseAbandonsTheLoadAndOutlivingChannelsAreHarmless)
{
    FakeAudioBackend backend;
    // Declared outside the block so that the channel outlives its Sound.
    std::shared_ptr<SoundChannel> channel;
    {
        Sound sound(&backend);
        ASSERT_TRUE(sound.load(Audio));
        channel = sound.play(1000);
        sound.close();
        // Checked while the Sound still exists: close itself releases the stream, not the
        // destructor.
        EXPECT_TRUE(backend.last().destroyed);
        EXPECT_EQ(sound.play(0), nullptr);
    }
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    // Stream and sound are both gone, so the channel must answer from what it kept.
    EXPECT_EQ(channel->position(), 1000);
}

} // namespace
