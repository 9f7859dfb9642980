#pragma once
// Property lists, per-property validity and failure messages of the media content record.
#include "valueObjects/Media_contentSchema.h"
CORVANE_ENTITY_METADATA(Media_content)
