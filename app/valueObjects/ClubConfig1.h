#pragma once
// The club configuration: 23 texts; getter title(), setter title(std::optional<QString>).
#include "valueObjects/Super_ClubConfig1.h"
CORVANE_RECORD_CLASS(ClubConfig1)
