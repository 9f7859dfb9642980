#pragma once
// The app's compiled-in settings, each replaceable at start: the content server's two base
// addresses, the analytics identifiers, the push sender id, the built-in ad unit ids, whether
// adverts are supported, the Twitter web address and the largest reply the app accepts. Secrets
// among them are never logged or shown.

#include <QString>
#include <QStringList>
#include <QUrl>

struct AppSettings {
    QUrl mainBase;
    QUrl secondBase;
    QString analyticsGameId;
    QString analyticsGameKey;
    QString pushSenderId;
    QString bannerAdId;
    QString interstitialAdId;
    // Adverts on this device; CORVANE_ADS=off turns them off.
    bool adsSupported = true;
    QUrl twitterWebAddress;
    // Runtime density for tests of 240 and 320; 0 keeps the screen's own.
    double density = 0;
    // The push stand-in's folder and socket; empty: its own defaults (CORVANE_PUSH_DIR,
    // CORVANE_PUSH_SOCKET, --push-dir, --push-socket).
    QString pushFolder;
    QString pushSocket;
    // The positional arguments of the command line: the launch event's arguments.
    QStringList launchArguments;
    // Replies with more bytes are refused (CORVANE_MAX_REPLY_SIZE, --max-reply-size): a number
    // of bytes, or of K, M or G (1024, 1024^2, 1024^3 bytes), from MinMaxReplySize to
    // MaxMaxReplySize.
    static constexpr qint64 DefaultMaxReplySize = qint64(8) * 1024 * 1024;
    static constexpr qint64 MinMaxReplySize = qint64(64) * 1024;
    static constexpr qint64 MaxMaxReplySize = qint64(1024) * 1024 * 1024;
    qint64 maxReplySize = DefaultMaxReplySize;

    [[nodiscard]] static AppSettings defaults();

    // Defaults, then CORVANE_* environment variables, then the command line. Unknown options
    // and malformed values are reported in `errors` and leave the setting as it was.
    [[nodiscard]] static AppSettings fromEnvironmentAndArguments(const QStringList &arguments,
                                                                 QStringList *errors = nullptr);
};
