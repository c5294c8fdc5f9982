#pragma once
// Parsing and resolving of absolute http(s)-style addresses for the loading
// system, over libcurl's URL parser (RFC 3986 resolution, the same parser
// that the transport uses, so what is checked here is what is sent).

#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct URLAddress {
    std::string scheme;       // lower-cased
    std::string host;         // as written (IPv6 without brackets)
    std::optional<int> port;  // only when written
    std::string path;         // as written; may be empty
    std::string query;        // without "?"; empty when absent
    bool hasQuery = false;

    /// Parses an absolute address; nullopt for a relative or malformed text.
    static std::optional<URLAddress> parse(std::string_view text);

    /// Resolves `reference` against the absolute `base` (or returns `reference`
    /// when it is absolute itself); nullopt when no address can be formed.
    static std::optional<std::string> resolve(std::string_view reference, std::string_view base);

    /// The address with its scheme replaced; nullopt when `text` is not absolute.
    static std::optional<std::string> withScheme(std::string_view text, std::string_view scheme);
};

}  // namespace plat
