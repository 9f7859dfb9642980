#pragma once
// The record of one feed entry: a news story, a podcast episode or a link a tweet opens.
#include "valueObjects/Super_Item.h"
CORVANE_RECORD_CLASS(Item)
