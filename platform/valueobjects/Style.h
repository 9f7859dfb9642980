#pragma once
// The style object of a record property: carries nothing, one shared per metadata class.

namespace platform::valueobjects {

class Style {
public:
    Style() = default;
};

} // namespace platform::valueobjects
