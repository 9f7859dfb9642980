// A reply mapped onto ClubConfig1 records along the service's element path "/".
#include "FuzzSupport.h"
#include "XmlMapping.h"

#include "valueObjects/ClubConfig1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzzsupport::mapReply(data, size, "/", &ClubConfig1::staticRecordClass(), nullptr);
}
