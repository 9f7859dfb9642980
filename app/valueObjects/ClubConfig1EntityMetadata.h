#pragma once
// Property lists, per-property validity and failure messages of the club configuration record.
#include "valueObjects/ClubConfig1Schema.h"
CORVANE_ENTITY_METADATA(ClubConfig1)
