#pragma once
// Base of the media content record: its fields, change events and cached required checks.
#include "valueObjects/Media_contentEntityMetadata.h"
CORVANE_RECORD_BASE(Media_content)
#include "valueObjects/Media_content.h"
