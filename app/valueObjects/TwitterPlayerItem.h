#pragma once
// The record of one tweet of the Twitter feeds.
#include "valueObjects/Super_TwitterPlayerItem.h"
CORVANE_RECORD_CLASS(TwitterPlayerItem)
