#pragma once
// Property lists, per-property validity and failure messages of the entry identifier record.
#include "valueObjects/GuidSchema.h"
CORVANE_ENTITY_METADATA(Guid)
