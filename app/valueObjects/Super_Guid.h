#pragma once
// Base of the entry identifier record: its fields, change events and cached required checks.
#include "valueObjects/GuidEntityMetadata.h"
CORVANE_RECORD_BASE(Guid)
#include "valueObjects/Guid.h"
