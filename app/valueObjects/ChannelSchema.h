/*
 * Describes a feed channel as its own header texts, two nested records and the entries beneath it.
 * The list generates nothing by itself: the macro passed as X is expanded once per line. The
 * headers of the nested types are included because the Record and Collection lines name those
 * classes.
 */
#pragma once
// Schema of the feed channel record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"
#include "valueObjects/Atom_link.h"
#include "valueObjects/Image.h"
#include "valueObjects/Item.h"

// For a Collection the last column is the type of one element: item holds many Item records, while
// image holds one Image. category is a single text here, but a collection in Item.
#define CORVANE_SCHEMA_Channel(X)                                                                            \
    X(atom_link, Atom_link, Record, Atom_link)                                                               \
    X(lastBuildDate, LastBuildDate, Text, String)                                                            \
    X(language, Language, Text, String)                                                                      \
    X(title, Title, Text, String)                                                                            \
    X(description, Description, Text, String)                                                                \
    X(link, Link, Text, String)                                                                              \
    X(ttl, Ttl, Text, String)                                                                                \
    X(generator, Generator, Text, String)                                                                    \
    X(category, Category, Text, String)                                                                      \
    X(image, Image, Record, Image)                                                                           \
    X(item, Item, Collection, Item)
