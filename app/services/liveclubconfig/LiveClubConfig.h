#pragma once
// The club configuration service that the application creates.

#include "services/liveclubconfig/Super_LiveClubConfig.h"

class LiveClubConfig : public Super_LiveClubConfig {
public:
    using Super_LiveClubConfig::Super_LiveClubConfig;

protected:
    void preInitializeService() override { Super_LiveClubConfig::preInitializeService(); }
};
