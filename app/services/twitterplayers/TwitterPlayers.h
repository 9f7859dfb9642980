#pragma once
// The Twitter players' list feed service that the Twitter tab creates.

#include "services/twitterplayers/Super_TwitterPlayers.h"

CORVANE_SERVICE_CLASS(TwitterPlayers)
