/*
 * Builds the settings of one run in layers: compiled-in values first, then the environment, then
 * the command line, so that a later source wins. The parse helpers check one value each and write
 * their target only on success, which is what leaves a setting as it was after a malformed value.
 * Problems are gathered along the way and handed over together at the end, so one start can report
 * several mistakes. The result is complete even when there were problems; whether to go on is the
 * caller's choice.
 */
#include "AppSettings.h"

#include "platform/rpc/NetworkAccess.h"

#include <QCommandLineParser>
#include <QProcessEnvironment>

#include <optional>

// AppSettings.h states the number itself and does not include the network's header, so this check
// stops the build if the two values drift apart.
static_assert(AppSettings::DefaultMaxReplySize == platform::rpc::NetworkAccess::DefaultMaxReplySize,
              "the app's default reply cap is the network's own");

namespace {

// Placeholders of the right form; the real values belong to the maker's accounts and are
// supplied through the environment or the command line of a release build.
constexpr auto DefaultMainBase = u"http://feeds.corvane.example";
constexpr auto DefaultSecondBase = u"http://media.corvane.example";
constexpr auto DefaultGameId = u"0000000000000000";
constexpr auto DefaultGameKey = u"0000000000000000";
constexpr auto DefaultSenderId = u"00000000000";
constexpr auto DefaultBannerAdId = u"ca-app-pub-0000000000000000/0000000000";
constexpr auto DefaultInterstitialAdId = u"ca-app-pub-0000000000000000/0000000001";
constexpr auto DefaultTwitterWeb = u"https://twitter.com/";

// A base address must be an absolute http or https URL; a trailing slash is dropped so that
// paths such as "/fanlane/clubconfig.php" join cleanly.
bool parseBase(const QString &text, QUrl *out)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return false;
    QString path = url.path();
    // A loop, since there may be several: "/a//" becomes "/a", and a bare "/" becomes an empty
    // path.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    *out = url;
    // The target is written only here, so callers can pass the live setting and keep its old value
    // on failure.
    return true;
}

// The Twitter web address is a prefix that tweet links are appended to ("@name", "hashtag/x"),
// so it keeps, or gets, its trailing slash: without it "https://twitter.com" and "@evil.example/x"
// would join into an address on another host.
bool parseWebPrefix(const QString &text, QUrl *out)
{
    // Parsed into a local first, so the target never holds the form without the slash.
    QUrl url;
    if (!parseBase(text, &url))
        return false;
    url.setPath(url.path() + u'/');
    *out = url;
    return true;
}

// "8388608", "512K", "64M", "1G": whole bytes, or 1024s with K, M or G (either case), within the
// allowed range.
std::optional<qint64> parseReplySize(const QString &text)
{
    QString digits = text.trimmed();
    // Stays 1 for a plain number of bytes. Any other last letter also leaves it at 1 and stays in
    // the text, so "64KB" fails the number conversion below.
    qint64 unit = 1;
    if (!digits.isEmpty()) {
        switch (digits.back().toUpper().unicode()) {
        case u'K':
            unit = qint64(1) << 10;
            break;
        case u'M':
            unit = qint64(1) << 20;
            break;
        case u'G':
            unit = qint64(1) << 30;
            break;
        default:
            break;
        }
        if (unit > 1)
            digits.chop(1);
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    // A sign or anything but digits is not a size; the bound keeps the product from overflowing.
    if (!ok || digits.isEmpty() || !digits.front().isDigit() || count > AppSettings::MaxMaxReplySize)
        return std::nullopt;
    // With count and unit both at most 2^30 the product is at most 2^60, which fits a qint64.
    // "64k" gives 64 * 1024 = 65536, the smallest size allowed; "2G" passes the check on the count
    // but is refused by the range below.
    const qint64 bytes = count * unit;
    if (bytes < AppSettings::MinMaxReplySize || bytes > AppSettings::MaxMaxReplySize)
        return std::nullopt;
    return bytes;
}

QString replySizeProblem(const QString &name, const QString &value)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the user's value is
    // shown as typed and not replaced.
    return QStringLiteral("%1 must be a number of bytes from 64K to 1G (K, M and G count 1024s): %2")
        .arg(name, value);
}

} // namespace

AppSettings AppSettings::defaults()
{
    // Fields not assigned here keep the initial values from the struct: adverts on, density 0 and
    // the default reply cap.
    AppSettings s;
    s.mainBase = QUrl(QString::fromUtf16(DefaultMainBase));
    s.secondBase = QUrl(QString::fromUtf16(DefaultSecondBase));
    s.analyticsGameId = QString::fromUtf16(DefaultGameId);
    s.analyticsGameKey = QString::fromUtf16(DefaultGameKey);
    s.pushSenderId = QString::fromUtf16(DefaultSenderId);
    s.bannerAdId = QString::fromUtf16(DefaultBannerAdId);
    s.interstitialAdId = QString::fromUtf16(DefaultInterstitialAdId);
    s.twitterWebAddress = QUrl(QString::fromUtf16(DefaultTwitterWeb));
    return s;
}

AppSettings AppSettings::fromEnvironmentAndArguments(const QStringList &arguments, QStringList *errors)
{
    AppSettings s = defaults();
    QStringList problems;
    const auto env = QProcessEnvironment::systemEnvironment();

    // The lambdas here serve as the single way in for their kind of value; `name` is the variable
    // or option as the user wrote it, so that a message points at its source.
    const auto base = [&](const QString &value, QUrl *target, const QString &name) {
        if (!parseBase(value, target))
            problems << QStringLiteral("%1 is not an http or https address: %2").arg(name, value);
    };
    // Presence decides, not content: a variable that is set but empty replaces the default with
    // empty text. These values are taken as they are, without a check.
    const auto text = [&](const QString &key, QString *target) {
        if (env.contains(key))
            *target = env.value(key);
    };

    if (env.contains(QStringLiteral("CORVANE_MAIN_BASE")))
        base(env.value(QStringLiteral("CORVANE_MAIN_BASE")), &s.mainBase,
             QStringLiteral("CORVANE_MAIN_BASE"));
    if (env.contains(QStringLiteral("CORVANE_SECOND_BASE")))
        base(env.value(QStringLiteral("CORVANE_SECOND_BASE")), &s.secondBase,
             QStringLiteral("CORVANE_SECOND_BASE"));
    text(QStringLiteral("CORVANE_ANALYTICS_GAME_ID"), &s.analyticsGameId);
    text(QStringLiteral("CORVANE_ANALYTICS_GAME_KEY"), &s.analyticsGameKey);
    text(QStringLiteral("CORVANE_PUSH_SENDER_ID"), &s.pushSenderId);
    text(QStringLiteral("CORVANE_BANNER_AD_ID"), &s.bannerAdId);
    text(QStringLiteral("CORVANE_INTERSTITIAL_AD_ID"), &s.interstitialAdId);
    text(QStringLiteral("CORVANE_PUSH_DIR"), &s.pushFolder);
    text(QStringLiteral("CORVANE_PUSH_SOCKET"), &s.pushSocket);
    if (env.contains(QStringLiteral("CORVANE_ADS"))) {
        // Spaces and case are ignored, so " OFF " counts as off; the message below quotes the text
        // as it was given.
        const QString ads = env.value(QStringLiteral("CORVANE_ADS")).trimmed().toLower();
        if (ads == u"off")
            s.adsSupported = false;
        else if (ads == u"on")
            s.adsSupported = true;
        else
            problems << QStringLiteral("CORVANE_ADS must be on or off: %1")
                            .arg(env.value(QStringLiteral("CORVANE_ADS")));
    }
    const auto replySize = [&](const QString &value, const QString &name) {
        if (const std::optional<qint64> bytes = parseReplySize(value))
            s.maxReplySize = *bytes;
        else
            problems << replySizeProblem(name, value);
    };
    if (env.contains(QStringLiteral("CORVANE_MAX_REPLY_SIZE")))
        replySize(env.value(QStringLiteral("CORVANE_MAX_REPLY_SIZE")),
                  QStringLiteral("CORVANE_MAX_REPLY_SIZE"));
    // The order of the two conditions matters: an absent variable must not be parsed, or it would
    // be reported as a bad address.
    if (env.contains(QStringLiteral("CORVANE_TWITTER_WEB")) &&
        !parseWebPrefix(env.value(QStringLiteral("CORVANE_TWITTER_WEB")), &s.twitterWebAddress))
        problems << QStringLiteral("CORVANE_TWITTER_WEB is not an http or https address: %1")
                        .arg(env.value(QStringLiteral("CORVANE_TWITTER_WEB")));

    QCommandLineParser parser;
    const QCommandLineOption mainBase(QStringLiteral("main-base"),
                                      QStringLiteral("Main content server address."), QStringLiteral("url"));
    const QCommandLineOption secondBase(QStringLiteral("second-base"),
                                        QStringLiteral("Second content server address."),
                                        QStringLiteral("url"));
    const QCommandLineOption density(
        QStringLiteral("density"), QStringLiteral("Runtime density (160, 240, 320)."), QStringLiteral("dpi"));
    const QCommandLineOption pushFolder(
        QStringLiteral("push-dir"), QStringLiteral("Folder of the push stand-in."), QStringLiteral("dir"));
    const QCommandLineOption pushSocket(QStringLiteral("push-socket"),
                                        QStringLiteral("Local socket of the push stand-in."),
                                        QStringLiteral("name"));
    const QCommandLineOption maxReplySize(QStringLiteral("max-reply-size"),
                                          QStringLiteral("Largest reply accepted (bytes, or K, M, G)."),
                                          QStringLiteral("size"));
    parser.addOptions({mainBase, secondBase, density, pushFolder, pushSocket, maxReplySize});
    // parse() only reports failure, where process() would print the message and end the program
    // itself. It skips the first argument as the program's name, so the list must include it.
    // After a failure no option is applied, not even the well-formed ones.
    if (!parser.parse(arguments)) {
        problems << parser.errorText();
    } else {
        if (parser.isSet(mainBase))
            base(parser.value(mainBase), &s.mainBase, QStringLiteral("--main-base"));
        if (parser.isSet(secondBase))
            base(parser.value(secondBase), &s.secondBase, QStringLiteral("--second-base"));
        if (parser.isSet(density)) {
            bool ok = false;
            const double d = parser.value(density).toDouble(&ok);
            // The range also refuses "nan" and "inf", which convert as numbers. An explicit 0 is
            // refused too: only leaving the option out keeps the screen's own density.
            if (ok && d >= 80 && d <= 960)
                s.density = d;
            else
                problems << QStringLiteral("--density must be a number from 80 to 960");
        }
        if (parser.isSet(pushFolder))
            s.pushFolder = parser.value(pushFolder);
        if (parser.isSet(pushSocket))
            s.pushSocket = parser.value(pushSocket);
        if (parser.isSet(maxReplySize))
            replySize(parser.value(maxReplySize), QStringLiteral("--max-reply-size"));
        s.launchArguments = parser.positionalArguments();
    }
    // Replaces what the caller's list held, and with an empty list when nothing was wrong. Without
    // a list the problems are dropped.
    if (errors)
        *errors = problems;
    return s;
}
