#pragma once
// Property lists, per-property validity and failure messages of the feed channel record.
#include "valueObjects/ChannelSchema.h"
CORVANE_ENTITY_METADATA(Channel)
