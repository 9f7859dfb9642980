#pragma once
// Generated base of the club configuration service: GET <main>/fanlane/clubconfig.php?clubid=N,
// the reply's root element mapped onto one ClubConfig1.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(LiveClubConfig, int)
