#pragma once
// The club configuration record: 23 texts. Getter title(), setter title(std::optional<QString>).
#include "valueObjects/Super_ClubConfig1.h"
CORVANE_RECORD_CLASS(ClubConfig1)
