/*
 * Reads a club's news as a list of entries; the query parameter is club, where the podcast service
 * sends clubid.
 */
#include "services/newsbyclub/Super_NewsByClub.h"

#include "valueObjects/Item.h"

CORVANE_SERVICE_DEFINITION(NewsByClub, GeneratedOperation::Base::Main, QStringLiteral("/feedmill/news.php"),
                           QStringLiteral("club"), QStringLiteral("/::channel/::item"), nullptr,
                           &Item::staticRecordClass())
