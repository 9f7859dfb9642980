#pragma once
// Generated base of the squad service: GET <second>/fanlane/squadbyclub.php?clubid=N, every
// channel/player of the reply mapped onto a Player, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(Squadbyclub, const QString &)
