#pragma once
// Base of the club configuration record: its fields, change events and cached required checks.
#include "valueObjects/ClubConfig1EntityMetadata.h"
CORVANE_RECORD_BASE(ClubConfig1)
#include "valueObjects/ClubConfig1.h"
