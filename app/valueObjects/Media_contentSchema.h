#pragma once
// Schema of the media content record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Media_content(X)                                                                      \
    X(url, Url, Text, String)                                                                                \
    X(fileSize, FileSize, Text, String)                                                                      \
    X(type, Type, Text, String)
