/*
 * Checks how settings are put together from built-in defaults, environment variables and
 * command-line options. A typical test sets variables with qputenv, passes a list made by args to
 * fromEnvironmentAndArguments, and compares the returned settings and the collected errors. The
 * environment belongs to the whole process, so the fixture clears the variables before and after a
 * test; without that, the outcome would hang on the shell and on test order. Bad values are
 * expected to add an error and leave the setting as it was, so many tests look at both.
 */
#include "AppSettings.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, since the parser takes the first entry for the program and not for
// an argument: args({u"--density", u"240"}) gives corvane, --density, 240.
QStringList args(std::initializer_list<const char16_t *> list)
{
    QStringList out{QStringLiteral("corvane")};
    for (const auto *a : list)
        out << QString::fromUtf16(a);
    return out;
}

class AppSettingsTest : public ::testing::Test {
protected:
    // Clears variables inherited from the shell as well as those of an earlier test. A variable
    // newly set by a test here must be added to this list, or it leaks into the tests that follow.
    // Values are removed and not restored afterwards.
    void SetUp() override
    {
        qunsetenv("CORVANE_MAIN_BASE");
        qunsetenv("CORVANE_SECOND_BASE");
        qunsetenv("CORVANE_ANALYTICS_GAME_KEY");
        qunsetenv("CORVANE_ADS");
        qunsetenv("CORVANE_TWITTER_WEB");
        qunsetenv("CORVANE_PUSH_DIR");
        qunsetenv("CORVANE_PUSH_SOCKET");
        qunsetenv("CORVANE_MAX_REPLY_SIZE");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(AppSettingsTest, DefaultsHaveTheRightForm)
{
    // Read straight from the defaults, so neither the environment nor a command line takes part.
    // Apart from the scheme, lengths are compared and not contents.
    const AppSettings s = AppSettings::defaults();
    EXPECT_EQ(s.mainBase.scheme(), u"http");
    EXPECT_EQ(s.analyticsGameId.size(), 16);
    EXPECT_EQ(s.analyticsGameKey.size(), 16);
    EXPECT_EQ(s.pushSenderId.size(), 11);
    EXPECT_EQ(s.bannerAdId.size(), 38);
    EXPECT_EQ(s.interstitialAdId.size(), 38);
    // The two ids share their first 28 of 38 characters, which leaves the last 10 free to differ.
    EXPECT_EQ(s.bannerAdId.left(28), s.interstitialAdId.left(28)); // one publisher
}

TEST_F(AppSettingsTest, CommandLineBeatsEnvironmentBeatsDefaults)
{
    // Given in both places, the main base must come out with port 9100 from the command line. The
    // next two are set in the environment alone and must get through although an option is
    // present.
    qputenv("CORVANE_MAIN_BASE", "http://127.0.0.1:9000/");
    qputenv("CORVANE_SECOND_BASE", "http://localhost:9000");
    qputenv("CORVANE_ANALYTICS_GAME_KEY", "abcdefabcdefabcd");
    QStringList errors;
    const AppSettings s =
        AppSettings::fromEnvironmentAndArguments(args({u"--main-base", u"http://127.0.0.1:9100"}), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(s.mainBase, QUrl(QStringLiteral("http://127.0.0.1:9100")));
    EXPECT_EQ(s.secondBase, QUrl(QStringLiteral("http://localhost:9000")));
    EXPECT_EQ(s.analyticsGameKey, u"abcdefabcdefabcd");
}

TEST_F(AppSettingsTest, PushStandInPlacesAndTheLaunchArguments)
{
    // The folder is set in both places and the socket in the environment alone, which shows that
    // precedence is settled per setting: one option on the command line does not switch the
    // environment off for the others.
    qputenv("CORVANE_PUSH_DIR", "/tmp/env-push");
    qputenv("CORVANE_PUSH_SOCKET", "/tmp/env-push.sock");
    QStringList errors;
    const AppSettings s = AppSettings::fromEnvironmentAndArguments(
        args({u"--push-dir", u"/tmp/cli-push", u"GCMIntentJson%7B%7D", u"--density", u"240", u"second"}),
        &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(s.pushFolder, u"/tmp/cli-push");
    // The 240 after --density is used up as that option's value, so it must not turn up among the
    // launch arguments below, while "second", which follows it, must.
    EXPECT_EQ(s.pushSocket, u"/tmp/env-push.sock");
    // The launch event's arguments: the positional ones, in order, without the program.
    EXPECT_EQ(s.launchArguments,
              (QStringList{QStringLiteral("GCMIntentJson%7B%7D"), QStringLiteral("second")}));
    // The error list may be left out. The push folder still set in the environment adds nothing to
    // the launch arguments.
    EXPECT_TRUE(AppSettings::fromEnvironmentAndArguments(args({})).launchArguments.isEmpty());
    // Empty: the stand-in's own defaults.
    qunsetenv("CORVANE_PUSH_DIR");
    EXPECT_TRUE(AppSettings::fromEnvironmentAndArguments(args({})).pushFolder.isEmpty());
}

TEST_F(AppSettingsTest, AdvertsAreOnUnlessTheEnvironmentSaysOff)
{
    EXPECT_TRUE(AppSettings::defaults().adsSupported);
    // Case does not matter for "off". A variable set to empty text is a bad value and costs one
    // error, unlike an unset one, which gives the default silently. A word such as "no" is
    // reported and leaves adverts on; it is not read as off.
    const struct {
        const char *value;
        bool supported;
        int errors;
    } cases[] = {
        {"off", false, 0}, {"OFF", false, 0}, {"on", true, 0}, {"", true, 1}, {"no", true, 1},
    };
    for (const auto &c : cases) {
        qputenv("CORVANE_ADS", c.value);
        QStringList errors;
        const AppSettings s = AppSettings::fromEnvironmentAndArguments(args({}), &errors);
        EXPECT_EQ(s.adsSupported, c.supported) << c.value;
        EXPECT_EQ(errors.size(), c.errors) << c.value;
    }
}

// The caller joins a path that starts with a slash, so a kept one would give feeds//fanlane. This
// case also covers the --option=value form.
TEST_F(AppSettingsTest, TrailingSlashIsDroppedSoPathsJoinCleanly)
{
    const AppSettings s =
        AppSettings::fromEnvironmentAndArguments(args({u"--main-base=http://127.0.0.1:9000/feeds/"}));
    EXPECT_EQ(s.mainBase.toString() + QStringLiteral("/fanlane/clubconfig.php"),
              u"http://127.0.0.1:9000/feeds/fanlane/clubconfig.php");
}

// Tweet links are the Twitter address followed by "@name" or "hashtag/x": the address keeps or
// gets its trailing slash, so a name can never become the host.
TEST_F(AppSettingsTest, TwitterAddressAlwaysEndsInASlash)
{
    // The result ends in exactly one slash: a missing one is added, a doubled one is reduced, and
    // an address with a path gets it after the path.
    const struct {
        const char *setting;
        const char16_t *expected;
    } cases[] = {
        {"https://twitter.com", u"https://twitter.com/"},
        {"https://twitter.com/", u"https://twitter.com/"},
        {"https://twitter.com//", u"https://twitter.com/"},
        {"http://127.0.0.1:9000/social", u"http://127.0.0.1:9000/social/"},
    };
    for (const auto &c : cases) {
        qputenv("CORVANE_TWITTER_WEB", c.setting);
        QStringList errors;
        const AppSettings s = AppSettings::fromEnvironmentAndArguments(args({}), &errors);
        EXPECT_TRUE(errors.isEmpty()) << c.setting;
        EXPECT_EQ(s.twitterWebAddress.toString(), QString::fromUtf16(c.expected)) << c.setting;
        const QUrl link(s.twitterWebAddress.toString() + QStringLiteral("@evil.example/x"));
        EXPECT_EQ(link.host(), s.twitterWebAddress.host()) << c.setting;
    }
    EXPECT_EQ(AppSettings::defaults().twitterWebAddress.toString(), u"https://twitter.com/");
}

TEST_F(AppSettingsTest, BadValuesAreReportedAndLeaveTheSetting)
{
    // Each row holds one mistake and must give exactly one error. The reply sizes include a
    // negative number, zero, empty text and a number too large for 64 bits, which has to be
    // refused and not wrapped into the permitted range.
    const struct {
        std::initializer_list<const char16_t *> arguments;
    } cases[] = {
        {{u"--main-base", u"file:///etc/passwd"}},
        {{u"--main-base", u"not a url"}},
        {{u"--second-base", u"javascript:alert(1)"}},
        {{u"--density", u"abc"}},
        {{u"--unknown-option"}},
        {{u"--max-reply-size", u"lots"}},
        {{u"--max-reply-size", u"-8M"}},
        {{u"--max-reply-size", u"0"}},
        {{u"--max-reply-size", u"63K"}}, // below the floor: not even a configuration reply fits
        {{u"--max-reply-size", u"2G"}},  // above the ceiling
        {{u"--max-reply-size", u"8MB"}}, // units are K, M or G alone
        {{u"--max-reply-size", u"99999999999999999999G"}},
        {{u"--max-reply-size", u""}},
    };
    for (const auto &c : cases) {
        // A new list per round, so the count belongs to this row alone.
        QStringList errors;
        const AppSettings s = AppSettings::fromEnvironmentAndArguments(args(c.arguments), &errors);
        EXPECT_EQ(errors.size(), 1) << args(c.arguments).join(u' ').toStdString();
        // The same settings are checked for every row, so a bad value for one option cannot
        // disturb another unnoticed.
        EXPECT_EQ(s.mainBase, AppSettings::defaults().mainBase);
        EXPECT_EQ(s.secondBase, AppSettings::defaults().secondBase);
        EXPECT_EQ(s.density, 0);
        EXPECT_EQ(s.maxReplySize, AppSettings::DefaultMaxReplySize);
    }
}

TEST_F(AppSettingsTest, ReplyCapInBytesOrBinaryUnits)
{
    // Units count in 1024s, in either letter case, and blanks around the text are ignored: " 512k
    // " is 512 * 1024 = 524288 bytes. 64K and 1G are the limits themselves and are accepted. The
    // first row, with nothing set, pins the default at 8 * 1024 * 1024.
    const struct {
        const char *environment; // nullptr: unset
        std::initializer_list<const char16_t *> arguments;
        qint64 expected;
    } cases[] = {
        {nullptr, {}, qint64(8) * 1024 * 1024},
        {"200000000", {}, 200000000},
        {"64M", {}, qint64(64) * 1024 * 1024},
        {" 512k ", {}, qint64(512) * 1024},
        {"1G", {}, qint64(1024) * 1024 * 1024},
        {"64K", {}, qint64(64) * 1024},
        {"16M", {u"--max-reply-size", u"32m"}, qint64(32) * 1024 * 1024}, // the command line wins
        {nullptr, {u"--max-reply-size=300M"}, qint64(300) * 1024 * 1024},
    };
    for (const auto &c : cases) {
        // A value set by an earlier round stays in the process, so a nullptr row has to remove it.
        if (c.environment)
            qputenv("CORVANE_MAX_REPLY_SIZE", c.environment);
        else
            qunsetenv("CORVANE_MAX_REPLY_SIZE");
        QStringList errors;
        const AppSettings s = AppSettings::fromEnvironmentAndArguments(args(c.arguments), &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(s.maxReplySize, c.expected) << (c.environment ? c.environment : "unset");
    }
}

TEST_F(AppSettingsTest, BadReplyCapInTheEnvironmentIsNamedInItsError)
{
    qputenv("CORVANE_MAX_REPLY_SIZE", "huge");
    QStringList errors;
    const AppSettings s = AppSettings::fromEnvironmentAndArguments(args({}), &errors);
    // Stops here on a wrong count, because first() must not be called on an empty list.
    ASSERT_EQ(errors.size(), 1);
    // The message names the variable and not the option, so the user learns which of the two
    // places to correct. The whole text is compared; new wording or limits need a change here too.
    EXPECT_EQ(errors.first(), u"CORVANE_MAX_REPLY_SIZE must be a number of bytes from 64K to 1G (K, M and G "
                              u"count 1024s): huge");
    EXPECT_EQ(s.maxReplySize, AppSettings::DefaultMaxReplySize);
}

TEST_F(AppSettingsTest, DensityForTests)
{
    EXPECT_EQ(AppSettings::fromEnvironmentAndArguments(args({u"--density", u"240"})).density, 240);
}

} // namespace
