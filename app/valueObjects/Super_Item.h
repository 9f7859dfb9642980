#pragma once
// Base of the feed entry record: its fields, change events and cached required checks.
#include "valueObjects/ItemEntityMetadata.h"
CORVANE_RECORD_BASE(Item)
#include "valueObjects/Item.h"
