#pragma once
// Base of the video record: its fields, change events and cached required checks.
#include "valueObjects/VideoEntityMetadata.h"
CORVANE_RECORD_BASE(Video)
#include "valueObjects/Video.h"
