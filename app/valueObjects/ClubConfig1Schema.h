/*
 * Defines the per-club settings that one reply delivers and that the rest of the application reads
 * through generated getters. The macro passed as X is expanded once per line, so one list can
 * serve the record class and its metadata alike. Each property is a text that may be absent, and
 * turning it into a colour or an id is left to the reader of the record. The skin does so in
 * initSkin.
 */
#pragma once
// Schema of the club configuration record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

// Getters return an optional, so callers must settle the absent case: the skin turns a missing
// bannerAdId or interstitialAdId into an empty id, and takes both gradient colours from
// mainColour1. With clubName "Rovers" its rate prompt is titled "Rate Rovers News". The second
// column is the first with a capital initial, as in iOSBannerAdId and IOSBannerAdId. Every line
// but the last must end in a backslash, and a // comment inside the list would swallow the lines
// joined after it.
#define CORVANE_SCHEMA_ClubConfig1(X)                                                                        \
    X(title, Title, Text, String)                                                                            \
    X(categoryMetaId, CategoryMetaId, Text, String)                                                          \
    X(categoryId, CategoryId, Text, String)                                                                  \
    X(clubName, ClubName, Text, String)                                                                      \
    X(podcastUrl, PodcastUrl, Text, String)                                                                  \
    X(forumTitle, ForumTitle, Text, String)                                                                  \
    X(forumUrl, ForumUrl, Text, String)                                                                      \
    X(twitterHashtag, TwitterHashtag, Text, String)                                                          \
    X(twitterPlayerList, TwitterPlayerList, Text, String)                                                    \
    X(twitterMatchday, TwitterMatchday, Text, String)                                                        \
    X(mainColour1, MainColour1, Text, String)                                                                \
    X(mainColour2, MainColour2, Text, String)                                                                \
    X(subColour1, SubColour1, Text, String)                                                                  \
    X(subColour2, SubColour2, Text, String)                                                                  \
    X(bannerAdId, BannerAdId, Text, String)                                                                  \
    X(interstitialAdId, InterstitialAdId, Text, String)                                                      \
    X(iOSBannerAdId, IOSBannerAdId, Text, String)                                                            \
    X(iOSInterstitialAdId, IOSInterstitialAdId, Text, String)                                                \
    X(newsSources, NewsSources, Text, String)                                                                \
    X(newsSourceNames, NewsSourceNames, Text, String)                                                        \
    X(leagueTitle, LeagueTitle, Text, String)                                                                \
    X(liveScoresUrl, LiveScoresUrl, Text, String)                                                            \
    X(liveTableUrl, LiveTableUrl, Text, String)
