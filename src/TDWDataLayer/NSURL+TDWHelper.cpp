#include <cctype>

#include "TDWDataLayer/NSURL+TDWHelper.h"

std::string tdw_resourceHost(const plat::URL& url) {
    std::string host = url.host().value_or("");
    if (auto port = url.port()) host += ":" + std::to_string(*port);
    return host;
}

std::string tdw_resourceURI(const plat::URL& url) {
    const std::string text = url.description();
    std::size_t start = 0;
    if (auto scheme = text.find("://"); scheme != std::string::npos) {
        start = text.find_first_of("/?#", scheme + 3);
    } else {
        start = text.find_first_of("/?#");
    }
    if (start == std::string::npos) return {};
    std::size_t end = text.find('#', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string tdw_percentEncodedComponent(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out == ".") return "%2E";
    if (out == "..") return "%2E%2E";
    return out;
}
