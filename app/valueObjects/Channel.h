#pragma once
// The record of the header of a feed channel with its entries.
#include "valueObjects/Super_Channel.h"
CORVANE_RECORD_CLASS(Channel)
