#include "TDWDataLayer/SocialCommonHelper.h"

#include <optional>

#include "TDWDataLayer/NSURL+TDWHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "plat/URL.h"

namespace {

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

/// "scheme://host[:port]" of the address (read as text: the rest of it may
/// hold placeholders no URL parser accepts), nullopt when it has no host.
std::optional<std::string> schemeAndHost(const std::string& address) {
    std::size_t separator = address.find("://");
    if (separator == std::string::npos || separator == 0) return std::nullopt;
    std::size_t end = address.find_first_of("/?#", separator + 3);
    std::string authority =
        address.substr(separator + 3, end == std::string::npos ? std::string::npos : end - separator - 3);
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    if (authority.empty()) return std::nullopt;
    auto url = plat::URL::URLWithString(address.substr(0, separator) + "://" + authority);
    if (!url || !url->scheme() || tdw_resourceHost(*url).empty()) return std::nullopt;
    return *url->scheme() + "://" + tdw_resourceHost(*url);
}

}  // namespace

std::string SocialCommonHelper::addressAuthReplace(const std::string& address) {
    if (address.empty()) return {};
    std::string result = address;
    // Who the user is goes only to the application's own services.
    auto origin = schemeAndHost(address);
    if (!origin || !TDWEnvironment::isServiceURL(*origin)) return result;
    if (auto uid = TDWEnvironment::currentUserId()) {
        for (const char* placeholder : {"#uid#", "#user_id#", "${uid}", "${user_id}"})
            replaceAll(result, placeholder, *uid);
        replaceAll(result, "${nickname}",
                   tdw_percentEncodedComponent(TDWEnvironment::currentNickname().value_or(*uid)));
    }
    if (result.find("${auth}") != std::string::npos) {
        if (auto auth = TDWEnvironment::authorization("GET", *origin)) {
            replaceAll(result, "${auth}", tdw_percentEncodedComponent(*auth));
        }
    }
    return result;
}
