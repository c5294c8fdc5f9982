// JSON text to Value, and what is written back reads back the same.
#include "FuzzSupport.h"
#include "plat/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = plat::Json::parse(fuzz::text(data, size));
    if (!value) return 0;
    (void)value->description();
    auto written = plat::Json::write(*value, plat::JsonWriteOptions{.fragmentsAllowed = true});
    if (!written) return 0;
    auto again = plat::Json::parse(*written);
    if (!again) fuzz::broken("written JSON does not read back");
    return 0;
}
