#pragma once
// The news feed service that the news tab creates.

#include "services/newsbyclub/Super_NewsByClub.h"

CORVANE_SERVICE_CLASS(NewsByClub)
