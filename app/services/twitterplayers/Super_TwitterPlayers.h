#pragma once
// Generated base of the Twitter players' list feed service: GET <main>/tweetledee/listsrss.php?list=TEXT,
// every channel/item of the reply mapped onto a TwitterPlayerItem, in an ordered collection.

#include "services/GeneratedService.h"

CORVANE_SERVICE_BASE(TwitterPlayers, const QString &)
