// The club configuration mapped onto one ClubConfig1 along its service's element path.
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/ClubConfig1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, CORVANE_ELEMENT_PATH, &ClubConfig1::staticRecordClass(),
                                 nullptr);
}
