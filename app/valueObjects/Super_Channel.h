#pragma once
// Base of the feed channel record: its fields, change events and cached required checks.
#include "valueObjects/ChannelEntityMetadata.h"
CORVANE_RECORD_BASE(Channel)
#include "valueObjects/Channel.h"
