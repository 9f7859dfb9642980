#pragma once
// Schema of the channel Atom link record: one line per property (name, capitalised name, kind, type).

#include "platform/valueobjects/RecordMacros.h"

#define CORVANE_SCHEMA_Atom_link(X)                                                                          \
    X(href, Href, Text, String)                                                                              \
    X(rel, Rel, Text, String)                                                                                \
    X(type, Type, Text, String)
