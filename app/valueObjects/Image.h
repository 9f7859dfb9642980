#pragma once
// The record of a feed channel's image.
#include "valueObjects/Super_Image.h"
CORVANE_RECORD_CLASS(Image)
