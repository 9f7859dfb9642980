#pragma once
// Schema of the video record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Video(X)                                                                              \
    X(title, Title, Text, String)                                                                            \
    X(link, Link, Text, String)                                                                              \
    X(imageurl, Imageurl, Text, String)
