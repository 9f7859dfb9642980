/*
 * Reads a club's videos as a list: the path picks the video elements under channel, so only those
 * become Video records.
 */
#include "services/videosbyclub/Super_Videosbyclub.h"

#include "valueObjects/Video.h"

CORVANE_SERVICE_DEFINITION(Videosbyclub, GeneratedOperation::Base::Second,
                           QStringLiteral("/fanlane/videosbyclub.php"), QStringLiteral("clubid"),
                           QStringLiteral("/::channel/::video"), nullptr, &Video::staticRecordClass())
