#pragma once
// The record of the media content of a feed entry.
#include "valueObjects/Super_Media_content.h"
CORVANE_RECORD_CLASS(Media_content)
