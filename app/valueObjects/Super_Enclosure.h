#pragma once
// Base of the enclosure record: its fields, change events and cached required checks.
#include "valueObjects/EnclosureEntityMetadata.h"
CORVANE_RECORD_BASE(Enclosure)
#include "valueObjects/Enclosure.h"
