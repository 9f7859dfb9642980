#pragma once
// Base of the player record: its fields, change events and cached required checks.
#include "valueObjects/PlayerEntityMetadata.h"
CORVANE_RECORD_BASE(Player)
#include "valueObjects/Player.h"
