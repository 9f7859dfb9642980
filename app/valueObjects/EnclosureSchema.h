#pragma once
// Schema of the enclosure record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Enclosure(X)                                                                          \
    X(url, Url, Text, String)                                                                                \
    X(length, Length, Text, String)                                                                          \
    X(type, Type, Text, String)
