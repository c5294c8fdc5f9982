// Property lists (XML and binary): read, describe, write, and read back what was written.
#include "FuzzSupport.h"
#include "plat/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = plat::PropertyList::read(fuzz::text(data, size));
    if (!value) return 0;
    (void)value->description();
    auto written = plat::PropertyList::writeXML(*value);
    if (!written) return 0;
    auto again = plat::PropertyList::read(*written);
    if (!again) fuzz::broken("written property list does not read back");
    return 0;
}
