#pragma once
// Schema of the entry identifier record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Guid(X)                                                                               \
    X(isPermaLink, IsPermaLink, Text, String)                                                                \
    X(guid, Guid, Text, String)
