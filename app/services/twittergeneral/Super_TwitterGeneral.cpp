/*
 * Searches tweets by the text sent in q, not by a club id, into the record class that the players'
 * list feed also uses.
 */
#include "services/twittergeneral/Super_TwitterGeneral.h"

#include "valueObjects/TwitterPlayerItem.h"

CORVANE_SERVICE_DEFINITION(TwitterGeneral, GeneratedOperation::Base::Main,
                           QStringLiteral("/tweetledee/searchrss.php"), QStringLiteral("q"),
                           QStringLiteral("/::channel/::item"), nullptr,
                           &TwitterPlayerItem::staticRecordClass())
