#pragma once
// Property lists, per-property validity and failure messages of the channel image record.
#include "valueObjects/ImageSchema.h"
CORVANE_ENTITY_METADATA(Image)
