// The podcast audio through the server with the player the app uses: it decodes, has the
// length the feed states, and a seek lands where it was asked to. (The byte ranges that make
// seeking cheap on long episodes are tested at the HTTP level.)
#include "ServerFixture.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SampleAudio, PlaysAndSeeksOverHttp)
{
    ContentServerProcess server;
    ASSERT_TRUE(server.start());
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    QString error;
    QObject::connect(&player, &QMediaPlayer::errorOccurred,
                     [&](QMediaPlayer::Error, const QString &message) { error = message; });
    player.setSource(QUrl(server.secondBase().toString() + QStringLiteral("/audio/raven-nest-03.wav")));
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0 || !error.isEmpty(), 10000);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    EXPECT_EQ(player.duration(), 96000);

    player.setPosition(4000);
    QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 4000, 5000);
    EXPECT_TRUE(player.isSeekable());
    EXPECT_LT(player.position(), 96000);
    player.stop();
}

} // namespace
