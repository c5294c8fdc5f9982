#include "WFMKit/WFMWebAddressMatch.h"

#include <filesystem>
#include <system_error>

#include "plat/StringUtils.h"
#include "plat/URL.h"

namespace {

std::optional<int> portOf(const plat::URL& url) {
    if (url.port()) {
        return url.port();
    }
    const std::string scheme = plat::lowercase(url.scheme().value_or(""));
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    return std::nullopt;
}

// True when `prefix` is `path` or a leading part of it ending at a "/".
bool pathPrefixOnBoundary(std::string_view path, std::string_view prefix) {
    if (prefix.empty() || prefix == "/") {
        return true;
    }
    if (!path.starts_with(prefix)) {
        return false;
    }
    return path.size() == prefix.size() || prefix.ends_with('/') || path[prefix.size()] == '/';
}

std::optional<std::filesystem::path> canonical(std::string_view path) {
    std::error_code error;
    auto result = std::filesystem::weakly_canonical(std::filesystem::path(std::string(path)), error);
    if (error) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<std::string> WFMWebAddressMatch::localPathOf(std::string_view address) {
    if (address.starts_with('/')) {
        return std::string(address);
    }
    const auto url = plat::URL::URLWithString(address);
    if (url && url->isFileURL()) {
        return url->path();
    }
    return std::nullopt;
}

std::optional<std::string> WFMWebAddressMatch::pathBelow(std::string_view path, std::string_view folder) {
    const auto target = canonical(path);
    const auto base = canonical(folder);
    if (!target || !base || base->empty()) {
        return std::nullopt;
    }
    const auto relative = target->lexically_relative(*base);
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative == "." ? std::string() : relative.string();
}

bool WFMWebAddressMatch::addressIsUnder(std::string_view address, std::string_view base) {
    if (address.empty() || base.empty()) {
        return false;
    }
    const auto addressPath = localPathOf(address);
    const auto basePath = localPathOf(base);
    if (addressPath || basePath) {
        return addressPath && basePath && pathBelow(*addressPath, *basePath).has_value();
    }
    auto url = plat::URL::URLWithString(address);
    auto root = plat::URL::URLWithString(base);
    if (url) {
        url = url->standardizedURL();
    }
    if (root) {
        root = root->standardizedURL();
    }
    if (!url || !root || !url->scheme() || !root->scheme() || !url->host() || !root->host()) {
        return false;
    }
    if (!plat::equalsIgnoringCase(*url->scheme(), *root->scheme()) ||
        !plat::equalsIgnoringCase(*url->host(), *root->host()) || portOf(*url) != portOf(*root)) {
        return false;
    }
    return pathPrefixOnBoundary(url->components().percentEncodedPath(), root->components().percentEncodedPath());
}
