// Addresses: "base\nreference". Parsing, resolution against a base (URL and the transport's address
// parser) and components; whatever resolves must parse again.
#include "FuzzSupport.h"
#include "plat/URL.h"
#include "plat/URLAddress.h"
#include "plat/URLComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [base, reference] = fuzz::firstLine(fuzz::text(data, size));
    if (auto components = plat::URLComponents::componentsWithString(base)) {
        (void)components->string();
        (void)components->queryItems();
    }
    if (auto url = plat::URL::URLWithString(base)) {
        (void)url->path();
        (void)url->host();
        if (auto resolved = plat::URL::URLWithString(reference, *url)) {
            (void)resolved->absoluteString();
            (void)resolved->standardizedURL();
        }
    }
    if (auto address = plat::URLAddress::parse(base)) (void)plat::URLAddress::withScheme(base, "https");
    if (auto resolved = plat::URLAddress::resolve(reference, base)) {
        if (!plat::URLAddress::parse(*resolved)) fuzz::broken("resolved address does not parse");
    }
    return 0;
}
