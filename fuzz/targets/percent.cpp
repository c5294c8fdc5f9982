// Percent-decoding, and encoding what was decoded.
#include "FuzzSupport.h"
#include "plat/URLCharacterSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    auto decoded = plat::stringByRemovingPercentEncoding(input);
    const std::string encoded = plat::stringByAddingPercentEncoding(decoded ? *decoded : std::string(input),
                                                                    plat::URLCharacterSet::unreserved());
    if (decoded) {
        auto back = plat::stringByRemovingPercentEncoding(encoded);
        if (!back || *back != *decoded) fuzz::broken("encoding does not decode back");
    }
    return 0;
}
