#pragma once
// The Twitter hashtag search feed service that the Twitter tab creates.

#include "services/twittergeneral/Super_TwitterGeneral.h"

CORVANE_SERVICE_CLASS(TwitterGeneral)
