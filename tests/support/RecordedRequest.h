#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::test {

/// Header fields in the order the server keeps them; names keep the case they were sent in.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// Case-insensitive look-up in a header list: the first value, or nullopt.
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);

/// One request as the TestServer received it.
struct RecordedRequest {
    std::size_t index = 0;           ///< arrival order: 0 for the first request since start or clearRequests()
    std::uint64_t connectionId = 0;  ///< equal for requests that came over the same TCP connection (1, 2, ...)
    std::string method{};            ///< "GET", "POST", ...
    std::string target{};            ///< request target exactly as sent: raw path, then "?" and the query
    std::string path{};              ///< percent-decoded path without the query
    std::string query{};             ///< raw query text after "?", empty when there is none
    std::string version{};           ///< "HTTP/1.1"
    HeaderList headers{};            ///< every header field as received (duplicates kept)
    std::string body{};              ///< body bytes as sent: chunked transfer undone, any Content-Encoding kept
    std::string remoteAddress{};
    int remotePort = -1;

    bool hasHeader(std::string_view name) const;
    /// First value of the header (case-insensitive name), empty when absent.
    std::string header(std::string_view name) const;
    /// Every value of the header, in the order kept.
    std::vector<std::string> headerValues(std::string_view name) const;

    /// Query items in order, names and values percent-decoded ("+" read as a blank).
    std::vector<std::pair<std::string, std::string>> queryItems() const;
    /// Decoded value of the first query item with that name.
    std::optional<std::string> queryValue(std::string_view name) const;
};

}  // namespace plat::test
