#pragma once
// Property lists, per-property validity and failure messages of the enclosure record.
#include "valueObjects/EnclosureSchema.h"
CORVANE_ENTITY_METADATA(Enclosure)
