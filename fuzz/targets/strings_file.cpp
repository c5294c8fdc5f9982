// String tables ("key" = "value"; in UTF-8 or UTF-16).
#include "FuzzSupport.h"
#include "plat/StringsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)plat::StringsFile::parse(fuzz::text(data, size));
    return 0;
}
