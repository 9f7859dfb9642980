#pragma once
// Schema of the channel image record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Image(X)                                                                              \
    X(title, Title, Text, String)                                                                            \
    X(link, Link, Text, String)                                                                              \
    X(url, Url, Text, String)
