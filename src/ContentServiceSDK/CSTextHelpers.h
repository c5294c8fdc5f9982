#pragma once
// Small text helpers of the content-service client: the current time as the
// failure records write it, a value read out of a query text, and the query
// builder every address with a session goes through.
//
// Stateless and thread safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The current moment as "yyyy-MM-dd HH:mm:ss,SSS" in the device's time zone.
std::string CSCurrentFormatterTime();

/// The value after the first `marker` in `source` up to the first `separator`
/// after it (the whole rest when there is none); nullopt without the marker.
std::optional<std::string> CSSubStringBy(std::string_view marker, std::string_view source, std::string_view separator);

/// `url` with "key=value" appended to its query: "?" when the address has no
/// query yet, "&" otherwise; key and value percent-encoded as query parts.
std::string CSAppendQueryItem(const std::string& url, std::string_view key, std::string_view value);

/// Milliseconds from `from` to `to` (both in the form above), 0 when negative
/// or unreadable.
std::uint64_t CSElapsedMilliseconds(const std::string& from, const std::string& to);
