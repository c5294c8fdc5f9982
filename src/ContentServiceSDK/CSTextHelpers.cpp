#include "ContentServiceSDK/CSTextHelpers.h"

#include <cmath>
#include <cstdint>

#include "plat/Date.h"
#include "plat/DateFormatter.h"
#include "plat/QueryString.h"

namespace {
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss,SSS";

plat::DateFormatter makeFormatter() {
    plat::DateFormatter formatter;
    formatter.setDateFormat(kTimeFormat);
    return formatter;
}
}  // namespace

std::string CSCurrentFormatterTime() { return makeFormatter().stringFromDate(plat::Date::now()); }

std::optional<std::string> CSSubStringBy(std::string_view marker, std::string_view source, std::string_view separator) {
    const auto at = source.find(marker);
    if (marker.empty() || at == std::string_view::npos) return std::nullopt;
    std::string_view rest = source.substr(at + marker.size());
    if (!separator.empty()) {
        const auto end = rest.find(separator);
        if (end != std::string_view::npos) rest = rest.substr(0, end);
    }
    return std::string(rest);
}

std::string CSAppendQueryItem(const std::string& url, std::string_view key, std::string_view value) {
    std::string out = url;
    const auto fragment = out.find('#');
    std::string tail;
    if (fragment != std::string::npos) {
        tail = out.substr(fragment);
        out.erase(fragment);
    }
    if (out.find('?') == std::string::npos) {
        out += '?';
    } else if (out.back() != '?' && out.back() != '&') {
        out += '&';
    }
    out += plat::percentEscapedQueryKey(key);
    out += '=';
    out += plat::percentEscapedQueryValue(value);
    return out + tail;
}

std::uint64_t CSElapsedMilliseconds(const std::string& from, const std::string& to) {
    const auto formatter = makeFormatter();
    const auto start = formatter.dateFromString(from);
    const auto end = formatter.dateFromString(to);
    if (!start || !end) return 0;
    const double ms = std::round((end->timeIntervalSince1970() - start->timeIntervalSince1970()) * 1000.0);
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}
