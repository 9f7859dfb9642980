#pragma once
// Property lists, per-property validity and failure messages of the video record.
#include "valueObjects/VideoSchema.h"
CORVANE_ENTITY_METADATA(Video)
