// DNS answers to the query for "example.com" with id 0x1234.
#include "FuzzSupport.h"
#include "MUPFoundationNetworking/MUPDNSPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)MUPDNSPacket::parseAnswer(data, size, 0x1234, "example.com");
    return 0;
}
