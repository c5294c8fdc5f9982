#include "plat/WebAddress.h"

#include <cctype>

#include "plat/StringUtils.h"
#include "plat/URL.h"
#include "plat/URLCharacterSet.h"

namespace plat {

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Percent-encodes what `allowed` lacks, keeping valid "%XX" escapes.
void encodePart(std::string& out, std::string_view part, const URLCharacterSet& allowed) {
    static const char* const kHex = "0123456789ABCDEF";
    for (std::size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (c == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2])) {
            out.push_back(c);
            continue;
        }
        if (c != '%' && allowed.contains(c)) {
            out.push_back(c);
            continue;
        }
        auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
}

std::string cleaned(std::string_view href) {
    std::string text = trimWhitespaceAndNewlines(href);
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') kept.push_back(c);
    }
    std::string out;
    auto hash = kept.find('#');
    std::string_view whole(kept);
    encodePart(out, whole.substr(0, hash), URLCharacterSet::queryAllowed().adding("[]"));
    if (hash != std::string::npos) {
        out.push_back('#');
        encodePart(out, whole.substr(hash + 1), URLCharacterSet::fragmentAllowed());
    }
    return out;
}

}  // namespace

std::optional<std::string> resolveWebAddress(std::string_view href, std::string_view base) {
    std::string text = cleaned(href);
    std::optional<URL> url;
    if (auto baseURL = base.empty() ? std::nullopt : URL::URLWithString(base)) {
        url = URL::URLWithString(text, *baseURL);
    } else {
        url = URL::URLWithString(text);
    }
    if (!url || !url->scheme()) return std::nullopt;
    return url->absoluteString();
}

std::string addressWithoutFragment(std::string_view url) {
    auto hash = url.find('#');
    return std::string(url.substr(0, hash));
}

std::string addressScheme(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = url.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    return lowercase(scheme);
}

}  // namespace plat
