/*
 * Fetches one club's configuration as a single record: the path stops at the root, and the list
 * class is null.
 */
#include "services/liveclubconfig/Super_LiveClubConfig.h"

#include "valueObjects/ClubConfig1.h"

CORVANE_SERVICE_DEFINITION(LiveClubConfig, GeneratedOperation::Base::Main,
                           QStringLiteral("/fanlane/clubconfig.php"), QStringLiteral("clubid"),
                           QStringLiteral("/"), &ClubConfig1::staticRecordClass(), nullptr)
