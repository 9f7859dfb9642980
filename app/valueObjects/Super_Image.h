#pragma once
// Base of the channel image record: its fields, change events and cached required checks.
#include "valueObjects/ImageEntityMetadata.h"
CORVANE_RECORD_BASE(Image)
#include "valueObjects/Image.h"
