// The video feed mapped onto Video records along its service's element path.
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/Video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, CORVANE_ELEMENT_PATH, nullptr, &Video::staticRecordClass());
}
