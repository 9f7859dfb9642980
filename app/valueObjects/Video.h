#pragma once
// The record of one of the club's videos.
#include "valueObjects/Super_Video.h"
CORVANE_RECORD_CLASS(Video)
