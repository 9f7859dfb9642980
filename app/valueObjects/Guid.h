#pragma once
// The record of the identifier of a feed entry.
#include "valueObjects/Super_Guid.h"
CORVANE_RECORD_CLASS(Guid)
