#include "MUPFoundationNetworking/MUPCanonicalRequest.h"

#include <cctype>

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The length of the scheme at the start of `url` (letters, digits, "+", "-",
// "." after a first letter, followed by ":"); 0 when there is none.
std::size_t schemeLength(const std::string& url) {
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
    for (std::size_t i = 1; i < url.size(); ++i) {
        char c = url[i];
        if (c == ':') return i;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

}  // namespace

std::string MUPCanonicalURLString(std::string url) {
    std::size_t scheme = schemeLength(url);
    if (scheme == 0) return url;

    // a. "://" after the scheme.
    std::size_t after = scheme + 1;
    std::size_t slashes = 0;
    while (slashes < 2 && after + slashes < url.size() && url[after + slashes] == '/') ++slashes;
    if (slashes < 2) url.insert(after, 2 - slashes, '/');
    std::size_t authority = scheme + 3;

    // b. Lower-case scheme.
    for (std::size_t i = 0; i < scheme; ++i) url[i] = lower(url[i]);

    // c. Lower-case host: the authority without user information and port.
    std::size_t authorityEnd = url.find_first_of("/?#", authority);
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    std::size_t hostStart = authority;
    if (std::size_t at = url.rfind('@', authorityEnd - 1);
        at != std::string::npos && at >= authority && at < authorityEnd) {
        hostStart = at + 1;
    }
    std::size_t hostEnd = authorityEnd;
    if (hostStart < authorityEnd && url[hostStart] == '[') {
        std::size_t close = url.find(']', hostStart);
        if (close != std::string::npos && close < authorityEnd) hostEnd = close + 1;
    } else if (std::size_t colon = url.find(':', hostStart); colon != std::string::npos && colon < authorityEnd) {
        hostEnd = colon;
    }
    for (std::size_t i = hostStart; i < hostEnd; ++i) url[i] = lower(url[i]);

    // d. An empty host becomes "localhost".
    if (hostStart == hostEnd) {
        url.insert(hostStart, "localhost");
        authorityEnd += 9;
    }

    // e. An empty path becomes "/".
    if (authorityEnd >= url.size() || url[authorityEnd] != '/') url.insert(authorityEnd, "/");
    return url;
}

plat::URLRequest MUPCanonicalRequestForRequest(const plat::URLRequest& request) {
    plat::URLRequest copy(request);
    std::string scheme = request.scheme();
    if (scheme != "http" && scheme != "https") return copy;
    copy.setURL(MUPCanonicalURLString(request.url()));

    std::string method = copy.HTTPMethod();
    for (auto& c : method) c = lower(c);
    if (!copy.valueForHTTPHeaderField("Content-Type") && method == "post" &&
        (copy.HTTPBody() || copy.HTTPBodyStream())) {
        copy.setValueForHTTPHeaderField(std::string("application/x-www-form-urlencoded"), "Content-Type");
    }
    const std::pair<const char*, const char*> defaults[] = {
        {"Accept", "*/*"}, {"Accept-Encoding", "gzip, deflate"}, {"Accept-Language", "en-us"}};
    for (const auto& [name, value] : defaults) {
        if (!copy.valueForHTTPHeaderField(name)) copy.setValueForHTTPHeaderField(std::string(value), name);
    }
    return copy;
}
