/*
 * Feeds the tweet's ten properties to the macro passed as X: eight plain texts and two nested
 * records. The channel and guid headers come first because those lines name Channel and Guid as
 * types, which must be known wherever the list is expanded.
 */
#pragma once
// Schema of the tweet record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"
#include "valueObjects/Channel.h"
#include "valueObjects/Guid.h"

// A line of kind Record needs its type's header among the includes. PubDate is plain text, so
// comparing two of them compares characters, not times.
#define CORVANE_SCHEMA_TwitterPlayerItem(X)                                                                  \
    X(version, Version, Text, String)                                                                        \
    X(channel, Channel, Record, Channel)                                                                     \
    X(title, Title, Text, String)                                                                            \
    X(pubDate, PubDate, Text, String)                                                                        \
    X(link, Link, Text, String)                                                                              \
    X(guid, Guid, Record, Guid)                                                                              \
    X(origtweeter, Origtweeter, Text, String)                                                                \
    X(origname, Origname, Text, String)                                                                      \
    X(retweet, Retweet, Text, String)                                                                        \
    X(description, Description, Text, String)
