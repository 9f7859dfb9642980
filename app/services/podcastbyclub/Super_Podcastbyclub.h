#pragma once
// Generated base of the podcast feed service: GET <second>/fanlane/podcastbyclub.php?clubid=N,
// every channel/item of the reply mapped onto an Item, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(Podcastbyclub, const QString &)
