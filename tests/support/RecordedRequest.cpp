#include "support/RecordedRequest.h"

#include <strings.h>

namespace plat::test {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decodeQueryComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

bool RecordedRequest::hasHeader(std::string_view name) const { return findHeader(headers, name).has_value(); }

std::string RecordedRequest::header(std::string_view name) const {
    return findHeader(headers, name).value_or(std::string());
}

std::vector<std::string> RecordedRequest::headerValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) values.push_back(value);
    }
    return values;
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::queryItems() const {
    std::vector<std::pair<std::string, std::string>> items;
    std::string_view rest = query;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (item.empty()) continue;
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) {
            items.emplace_back(decodeQueryComponent(item), std::string());
        } else {
            items.emplace_back(decodeQueryComponent(item.substr(0, eq)), decodeQueryComponent(item.substr(eq + 1)));
        }
    }
    return items;
}

std::optional<std::string> RecordedRequest::queryValue(std::string_view name) const {
    for (auto& [key, value] : queryItems()) {
        if (key == name) return value;
    }
    return std::nullopt;
}

}  // namespace plat::test
