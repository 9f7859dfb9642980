#pragma once
// The club configuration service that the application creates.

#include "services/liveclubconfig/Super_LiveClubConfig.h"

CORVANE_SERVICE_CLASS(LiveClubConfig)
