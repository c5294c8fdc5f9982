// Address templates bound to arguments: "template\n{JSON arguments}".
#include "FuzzSupport.h"
#include "MUPFoundationNetworking/MUPBindArgumentHTTPRequestSerializer.h"
#include "plat/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto binder = std::make_shared<MUPBindArgumentHTTPRequestSerializer>();
    const auto [pattern, json] = fuzz::firstLine(fuzz::text(data, size));
    auto arguments = plat::Json::parse(json);
    (void)binder->serializer(std::string(pattern), arguments ? *arguments : plat::Value());
    return 0;
}
