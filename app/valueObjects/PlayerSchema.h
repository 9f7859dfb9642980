/*
 * Feeds the player record's seven properties to whatever macro is passed as X, once for each
 * property and in the order listed here.
 */
#pragma once
// Schema of the player record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

// Squadno is text like the rest, so comparing it as it stands puts "10" before "9"; a numeric
// order needs a conversion first.
#define CORVANE_SCHEMA_Player(X)                                                                             \
    X(firstname, Firstname, Text, String)                                                                    \
    X(surname, Surname, Text, String)                                                                        \
    X(position, Position, Text, String)                                                                      \
    X(squadno, Squadno, Text, String)                                                                        \
    X(playerimg, Playerimg, Text, String)                                                                    \
    X(playerprofile, Playerprofile, Text, String)                                                            \
    X(nationality, Nationality, Text, String)
