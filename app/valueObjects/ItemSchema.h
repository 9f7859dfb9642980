/*
 * Gives news stories and podcast episodes one common shape, so both services can hand the same
 * record class to their definitions. Most properties are plain texts; the enclosure, the media
 * content and the identifier are records of their own, whose headers must be included for the
 * types named in the last column. Channel in turn includes Item, so Item must not include Channel.
 */
#pragma once
// Schema of the feed entry record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"
#include "valueObjects/Enclosure.h"
#include "valueObjects/Guid.h"
#include "valueObjects/Media_content.h"

// guid is a nested record, not a text: the identifier itself is the guid property inside that
// Guid, two steps from the entry. category collects strings, so an entry can carry several. Dates
// and durations stay texts as well, and code that sorts or calculates with pubDate or
// itunes_duration has to parse them first.
#define CORVANE_SCHEMA_Item(X)                                                                               \
    X(dc_creator, Dc_creator, Text, String)                                                                  \
    X(itunes_author, Itunes_author, Text, String)                                                            \
    X(itunes_explicit, Itunes_explicit, Text, String)                                                        \
    X(itunes_keywords, Itunes_keywords, Text, String)                                                        \
    X(category, Category, Collection, String)                                                                \
    X(itunes_subtitle, Itunes_subtitle, Text, String)                                                        \
    X(itunes_summary, Itunes_summary, Text, String)                                                          \
    X(enclosure, Enclosure, Record, Enclosure)                                                               \
    X(itunes_duration, Itunes_duration, Text, String)                                                        \
    X(media_content, Media_content, Record, Media_content)                                                   \
    X(feedburner_origLink, Feedburner_origLink, Text, String)                                                \
    X(title, Title, Text, String)                                                                            \
    X(pubDate, PubDate, Text, String)                                                                        \
    X(link, Link, Text, String)                                                                              \
    X(guid, Guid, Record, Guid)                                                                              \
    X(origtweeter, Origtweeter, Text, String)                                                                \
    X(origname, Origname, Text, String)                                                                      \
    X(description, Description, Text, String)
