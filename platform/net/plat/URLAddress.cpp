#include "plat/URLAddress.h"

#include <curl/curl.h>

#include <memory>

namespace plat {

namespace {

struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    UrlHandle() = default;
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;
};

std::optional<std::string> part(CURLU* h, CURLUPart which) {
    char* out = nullptr;
    if (curl_url_get(h, which, &out, 0) != CURLUE_OK || !out) return std::nullopt;
    std::string s(out);
    curl_free(out);
    return s;
}

constexpr unsigned kParseFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;

}  // namespace

std::optional<URLAddress> URLAddress::parse(std::string_view text) {
    UrlHandle u;
    std::string t(text);
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, t.c_str(), kParseFlags) != CURLUE_OK) return std::nullopt;
    URLAddress a;
    a.scheme = part(u.h, CURLUPART_SCHEME).value_or("");
    a.host = part(u.h, CURLUPART_HOST).value_or("");
    if (a.host.size() >= 2 && a.host.front() == '[' && a.host.back() == ']')
        a.host = a.host.substr(1, a.host.size() - 2);
    if (auto p = part(u.h, CURLUPART_PORT)) a.port = std::atoi(p->c_str());
    a.path = part(u.h, CURLUPART_PATH).value_or("");
    if (auto q = part(u.h, CURLUPART_QUERY)) {
        a.query = *q;
        a.hasQuery = true;
    }
    return a;
}

std::optional<std::string> URLAddress::resolve(std::string_view reference, std::string_view base) {
    UrlHandle u;
    std::string b(base), r(reference);
    if (!u.h) return std::nullopt;
    if (!b.empty() && curl_url_set(u.h, CURLUPART_URL, b.c_str(), kParseFlags) != CURLUE_OK) return std::nullopt;
    if (curl_url_set(u.h, CURLUPART_URL, r.c_str(), kParseFlags) != CURLUE_OK) return std::nullopt;
    auto resolved = part(u.h, CURLUPART_URL);
    // Resolution can form text the parser itself refuses (a "file" address without a host comes out as
    // "file://(nil)", a "%7f" is decoded into the host): such a result is refused whole, never used.
    if (!resolved || !parse(*resolved)) return std::nullopt;
    return resolved;
}

std::optional<std::string> URLAddress::withScheme(std::string_view text, std::string_view scheme) {
    UrlHandle u;
    std::string t(text), s(scheme);
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, t.c_str(), kParseFlags) != CURLUE_OK) return std::nullopt;
    if (curl_url_set(u.h, CURLUPART_SCHEME, s.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
    return part(u.h, CURLUPART_URL);
}

}  // namespace plat
