/*
 * Reads a club's podcast episodes from the second base address into the same Item record that the
 * news service fills.
 */
#include "services/podcastbyclub/Super_Podcastbyclub.h"

#include "valueObjects/Item.h"

CORVANE_SERVICE_DEFINITION(Podcastbyclub, GeneratedOperation::Base::Second,
                           QStringLiteral("/fanlane/podcastbyclub.php"), QStringLiteral("clubid"),
                           QStringLiteral("/::channel/::item"), nullptr, &Item::staticRecordClass())
