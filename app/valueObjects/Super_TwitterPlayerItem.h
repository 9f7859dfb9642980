#pragma once
// Base of the tweet record: its fields, change events and cached required checks.
#include "valueObjects/TwitterPlayerItemEntityMetadata.h"
CORVANE_RECORD_BASE(TwitterPlayerItem)
#include "valueObjects/TwitterPlayerItem.h"
