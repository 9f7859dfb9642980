#pragma once
// Generated base of the videos service: GET <second>/fanlane/videosbyclub.php?clubid=N, every
// channel/video of the reply mapped onto a Video, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(Videosbyclub, const QString &)
