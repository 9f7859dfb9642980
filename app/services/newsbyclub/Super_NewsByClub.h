#pragma once
// Generated base of the news feed service: GET <main>/feedmill/news.php?club=N, every
// channel/item of the reply mapped onto an Item, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(NewsByClub, const QString &)
