#pragma once
// The record of a feed channel's Atom link.
#include "valueObjects/Super_Atom_link.h"
CORVANE_RECORD_CLASS(Atom_link)
