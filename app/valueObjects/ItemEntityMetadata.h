#pragma once
// Property lists, per-property validity and failure messages of the feed entry record.
#include "valueObjects/ItemSchema.h"
CORVANE_ENTITY_METADATA(Item)
