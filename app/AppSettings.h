#pragma once
// The app's compiled-in settings, each replaceable at start: the content server's two base
// addresses, the analytics identifiers, the push sender id, the built-in ad unit ids, whether
// adverts are supported and the Twitter web address. Secrets among them are never logged or shown.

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

    [[nodiscard]] static AppSettings defaults();

    // Defaults, then CORVANE_* environment variables, then the command line. Unknown options
    // and malformed values are reported in `errors` and leave the setting as it was.
    [[nodiscard]] static AppSettings fromEnvironmentAndArguments(const QStringList &arguments,
                                                                 QStringList *errors = nullptr);
};
