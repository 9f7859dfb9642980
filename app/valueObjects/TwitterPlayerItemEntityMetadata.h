#pragma once
// Property lists, per-property validity and failure messages of the tweet record.
#include "valueObjects/TwitterPlayerItemSchema.h"
CORVANE_ENTITY_METADATA(TwitterPlayerItem)
