/*
 * Asks the second base address for a club's squad; the single-record class is null because the
 * reply is a list.
 */
#include "services/squadbyclub/Super_Squadbyclub.h"

#include "valueObjects/Player.h"

CORVANE_SERVICE_DEFINITION(Squadbyclub, GeneratedOperation::Base::Second,
                           QStringLiteral("/fanlane/squadbyclub.php"), QStringLiteral("clubid"),
                           QStringLiteral("/::channel/::player"), nullptr, &Player::staticRecordClass())
