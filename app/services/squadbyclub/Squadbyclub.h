#pragma once
// The squad service that the squad tab creates.

#include "services/squadbyclub/Super_Squadbyclub.h"

CORVANE_SERVICE_CLASS(Squadbyclub)
