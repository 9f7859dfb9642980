#pragma once
// The body of the record-mapping targets: a reply mapped as a service maps it, then every value
// of the result read back, so that the sanitizers see every string the mapping made.

#include "platform/valueobjects/IValueObject.h"

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// resultType: one record (the configuration); resultElementType: a collection of records.
int mapReply(const std::uint8_t *data, std::size_t size, const char *path,
             const platform::valueobjects::RecordClass *resultType,
             const platform::valueobjects::RecordClass *resultElementType);

} // namespace fuzzsupport
