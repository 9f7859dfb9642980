/*
 * Reads the tweets of a list; it differs from the hashtag search only in its script and in its
 * parameter, list instead of q.
 */
#include "services/twitterplayers/Super_TwitterPlayers.h"

#include "valueObjects/TwitterPlayerItem.h"

CORVANE_SERVICE_DEFINITION(TwitterPlayers, GeneratedOperation::Base::Main,
                           QStringLiteral("/tweetledee/listsrss.php"), QStringLiteral("list"),
                           QStringLiteral("/::channel/::item"), nullptr,
                           &TwitterPlayerItem::staticRecordClass())
