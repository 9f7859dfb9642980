#pragma once
// The record of one member of the squad.
#include "valueObjects/Super_Player.h"
CORVANE_RECORD_CLASS(Player)
