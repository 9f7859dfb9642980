#pragma once
// The podcast feed service that the podcasts tab creates.

#include "services/podcastbyclub/Super_Podcastbyclub.h"

CORVANE_SERVICE_CLASS(Podcastbyclub)
