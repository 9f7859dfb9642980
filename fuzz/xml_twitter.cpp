// A reply mapped onto TwitterPlayerItem records along the service's element path "/".
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/TwitterPlayerItem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, "/", nullptr, &TwitterPlayerItem::staticRecordClass());
}
