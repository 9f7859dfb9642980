#pragma once
// The videos service that the videos tab creates.

#include "services/videosbyclub/Super_Videosbyclub.h"

CORVANE_SERVICE_CLASS(Videosbyclub)
