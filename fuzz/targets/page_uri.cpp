// The web view's page addresses: "base\nhref" resolved, without fragment, scheme and origin.
#include "FuzzSupport.h"
#include "plat/PageOrigin.h"
#include "plat/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [base, href] = fuzz::firstLine(fuzz::text(data, size));
    (void)plat::PageOrigin::fromURL(base);
    (void)plat::addressScheme(base);
    (void)plat::addressWithoutFragment(base);
    if (auto resolved = plat::resolveWebAddress(href, base)) {
        (void)plat::PageOrigin::fromURL(*resolved);
        (void)plat::addressWithoutFragment(*resolved);
    }
    return 0;
}
