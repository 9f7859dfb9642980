#pragma once
// Property lists, per-property validity and failure messages of the channel Atom link record.
#include "valueObjects/Atom_linkSchema.h"
CORVANE_ENTITY_METADATA(Atom_link)
