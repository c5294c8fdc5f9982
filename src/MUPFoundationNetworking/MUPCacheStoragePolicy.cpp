#include "MUPFoundationNetworking/MUPCacheStoragePolicy.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::optional<std::string>& value, std::string_view what) {
    return value && lowered(*value).find(what) != std::string::npos;
}

}  // namespace

plat::URLCacheStoragePolicy MUPCacheStoragePolicyForRequestAndResponse(const plat::URLRequest& request,
                                                                       const plat::HTTPURLResponse& response) {
    switch (response.statusCode()) {
        case 200:
        case 203:
        case 206:
        case 301:
        case 304:
        case 404:
        case 410: break;
        default: return plat::URLCacheStoragePolicy::NotAllowed;
    }
    if (contains(response.valueForHTTPHeaderField("Cache-Control"), "no-store")) {
        return plat::URLCacheStoragePolicy::NotAllowed;
    }
    auto requestControl = request.valueForHTTPHeaderField("Cache-Control");
    if (contains(requestControl, "no-store") && contains(requestControl, "no-cache")) {
        return plat::URLCacheStoragePolicy::NotAllowed;
    }
    return request.scheme() == "https" ? plat::URLCacheStoragePolicy::AllowedInMemoryOnly
                                       : plat::URLCacheStoragePolicy::Allowed;
}
