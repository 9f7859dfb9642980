#pragma once
// Property lists, per-property validity and failure messages of the player record.
#include "valueObjects/PlayerSchema.h"
CORVANE_ENTITY_METADATA(Player)
