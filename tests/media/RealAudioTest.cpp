// Sounds over QtMultimedia's GStreamer backend against the demo content server: the audio really
// plays, a seek is honoured with a byte range, and a stopped or closed sound fetches nothing more.
// Runs without a sound card (GStreamer then plays into a sink that keeps real time).
#include "support/ContentServerProcess.h"

#include "support/Wait.h"

#include "platform/media/AudioModule.h"
#include "platform/media/MediaEvents.h"
#include "platform/media/Sound.h"
#include "platform/multimedia/QtMultimediaBackend.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::media;
using testsupport::spin;
using testsupport::waitFor;

namespace {

// 178 seconds of 8 kHz mono.
const QString Episode = QStringLiteral("/audio/raven-nest-02.wav");

class RealAudio : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }

    [[nodiscard]] QUrl url(const QString &path) const
    {
        QUrl u = server.secondBase();
        u.setPath(path);
        return u;
    }
    // Log lines of the audio file with the given status ("200", "206").
    int answered(const QString &status)
    {
        int n = 0;
        for (const QString &line : server.log()) {
            const QStringList parts = line.split(u' ');
            n += parts.size() >= 3 && parts.at(1) == Episode && parts.at(2) == status;
        }
        return n;
    }
    int audioRequests() { return server.requestCount(Episode); }

    testsupport::ContentServerProcess server;
    QtMultimediaBackend backend;
};

TEST_F(RealAudio, PlaysFromTheStartAndASeekLandsWhereAsked)
{
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(url(Episode)));
    // Loading starts before any playback.
    ASSERT_TRUE(waitFor([&] { return audioRequests() >= 1; }, 10000));
    ASSERT_TRUE(waitFor([&] { return sound.length() > 0; }, 10000));
    EXPECT_NEAR(double(sound.length()), 178000.0, 50.0);

    auto channel = sound.play(0);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(waitFor([&] { return channel->position() > 1200; }, 10000)) << channel->position();
    EXPECT_LT(channel->position(), 10000) << "from the start, in real time";

    const int rangesBefore = answered(QStringLiteral("206"));
    channel = sound.play(120000);
    ASSERT_TRUE(waitFor([&] { return channel->position() >= 120000; }, 10000)) << channel->position();
    EXPECT_LT(channel->position(), 124000);
    EXPECT_TRUE(channel->isPlaying());
    ASSERT_TRUE(waitFor([&] { return answered(QStringLiteral("206")) > rangesBefore; }, 5000))
        << "the seek fetches from the new place with a byte range";
    const qint64 landed = channel->position();
    ASSERT_TRUE(waitFor([&] { return channel->position() > landed + 500; }, 5000))
        << "and plays on from there";
}

TEST_F(RealAudio, StopAndCloseStopTheStreamAndFetchNothingMore)
{
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(url(Episode)));
    auto channel = sound.play(0);
    ASSERT_TRUE(waitFor([&] { return channel->position() > 800; }, 10000));

    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    const qint64 stoppedAt = channel->position();
    const int requests = audioRequests();
    spin(1500);
    EXPECT_EQ(channel->position(), stoppedAt) << "a stopped playback stands still";
    EXPECT_EQ(audioRequests(), requests) << server.log().join(u'\n').toStdString();

    // Played again and then closed, as the player's teardown does.
    channel = sound.play(60000);
    ASSERT_TRUE(waitFor([&] { return channel->isPlaying() && channel->position() >= 60000; }, 10000));
    // The server logs a request once it has answered it: let the seek's range show first.
    ASSERT_TRUE(waitFor([&] { return answered(QStringLiteral("206")) >= 1; }, 5000));
    spin(300);
    sound.close();
    const int afterClose = audioRequests();
    spin(1500);
    EXPECT_EQ(audioRequests(), afterClose) << server.log().join(u'\n').toStdString();
    EXPECT_FALSE(channel->isPlaying());
}

TEST_F(RealAudio, TheEndOfTheStreamReachesTheChannel)
{
    Sound sound(&backend);
    ASSERT_TRUE(sound.load(url(Episode)));
    ASSERT_TRUE(waitFor([&] { return sound.length() > 0; }, 10000));
    auto channel = sound.play(sound.length() - 1200);
    int ends = 0;
    auto s = listen<SoundCompleteEvent>(*channel, [&](const SoundCompleteEvent &) { ++ends; });
    ASSERT_TRUE(waitFor([&] { return ends == 1; }, 10000));
    EXPECT_FALSE(channel->isPlaying());
    // The sound stays loaded: it plays again from the start.
    channel = sound.play(0);
    ASSERT_TRUE(waitFor([&] { return channel->isPlaying() && channel->position() > 300; }, 10000))
        << channel->position();
    EXPECT_LT(channel->position(), 10000);
}

TEST_F(RealAudio, AMissingOrUnplayableStreamReportsAnError)
{
    for (const QString &path :
         {QStringLiteral("/audio/no-such-episode.wav"), QStringLiteral("/podcast/index.html")}) {
        Sound sound(&backend);
        int errors = 0;
        auto s = listen<IOErrorEvent>(sound, [&](const IOErrorEvent &) { ++errors; });
        ASSERT_TRUE(sound.load(url(path)));
        auto channel = sound.play(0);
        ASSERT_TRUE(waitFor([&] { return errors > 0; }, 10000)) << path.toStdString();
        EXPECT_TRUE(sound.hasFailed());
        EXPECT_FALSE(channel->isPlaying());
        EXPECT_EQ(sound.play(0), nullptr);
    }
}

// The app's backend: the engine's module is loaded by the first sound, and plays as linked.
TEST_F(RealAudio, TheModuleBackendLoadsTheEngineWithTheFirstSoundAndPlays)
{
    ModuleAudioBackend module;
    Sound sound(&module);
    EXPECT_FALSE(module.isLoaded());
    ASSERT_TRUE(sound.load(url(Episode)));
    EXPECT_TRUE(module.isLoaded());
    ASSERT_TRUE(waitFor([&] { return sound.length() > 0; }, 10000));
    EXPECT_NEAR(double(sound.length()), 178000.0, 50.0);
    auto channel = sound.play(0);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(waitFor([&] { return channel->position() > 500; }, 10000)) << channel->position();
}

} // namespace
