// Object store answers: "ETag header\n<XML answer>" (multipart start and part listings).
#include "FuzzSupport.h"
#include "CSObjectSDK/CephS3Service.h"
#include "CSObjectSDK/MultipartXMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [eTag, xml] = fuzz::firstLine(fuzz::text(data, size));
    if (auto accepted = CephS3Service::acceptedETag(std::string(eTag))) {
        if (accepted->size() != 32) fuzz::broken("accepted ETag is not 32 hex digits");
    }
    auto parser = MultipartXMLParser::initWithData(plat::Data(xml.begin(), xml.end()));
    (void)parser->parse();
    return 0;
}
