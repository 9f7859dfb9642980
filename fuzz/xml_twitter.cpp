// A Twitter feed mapped onto TwitterPlayerItem records along its service's element path.
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/TwitterPlayerItem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, CORVANE_ELEMENT_PATH, nullptr,
                                 &TwitterPlayerItem::staticRecordClass());
}
