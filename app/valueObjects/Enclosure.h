#pragma once
// The record of the enclosure of a feed entry (for a podcast episode, its audio file).
#include "valueObjects/Super_Enclosure.h"
CORVANE_RECORD_CLASS(Enclosure)
