#pragma once
// Generated base of the Twitter hashtag search feed service: GET <main>/tweetledee/searchrss.php?q=TEXT,
// every channel/item of the reply mapped onto a TwitterPlayerItem, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(TwitterGeneral, const QString &)
