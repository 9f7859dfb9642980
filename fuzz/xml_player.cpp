// The squad feed mapped onto Player records along its service's element path.
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, CORVANE_ELEMENT_PATH, nullptr, &Player::staticRecordClass());
}
