#pragma once
// Base of the channel Atom link record: its fields, change events and cached required checks.
#include "valueObjects/Atom_linkEntityMetadata.h"
CORVANE_RECORD_BASE(Atom_link)
#include "valueObjects/Atom_link.h"
