#pragma once
// What a record may be told about the service that manages it; records only store it.

namespace platform::valueobjects {

class IManagingService {
public:
    virtual ~IManagingService() = default;
};

} // namespace platform::valueobjects
