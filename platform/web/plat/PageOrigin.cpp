#include "plat/PageOrigin.h"

#include "plat/StringUtils.h"
#include "plat/URL.h"

namespace plat {

int defaultPortForScheme(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    return -1;
}

PageOrigin PageOrigin::fromURL(std::string_view url) {
    PageOrigin origin;
    auto parsed = URL::URLWithString(url);
    if (!parsed) return origin;
    auto scheme = parsed->scheme();
    if (!scheme || scheme->empty()) return origin;
    std::string lowered = lowercase(*scheme);
    if (lowered == "file") {
        origin.scheme_ = lowered;
        return origin;
    }
    auto host = parsed->host();
    if (!host || host->empty()) return origin;
    origin.scheme_ = lowered;
    origin.host_ = lowercase(*host);
    auto port = parsed->port();
    origin.port_ = port ? *port : defaultPortForScheme(lowered);
    return origin;
}

std::string PageOrigin::serialized() const {
    if (isOpaque()) return "null";
    if (scheme_ == "file") return "file://";
    std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    std::string text = scheme_ + "://" + host;
    if (port_ >= 0 && port_ != defaultPortForScheme(scheme_)) text += ":" + std::to_string(port_);
    return text;
}

}  // namespace plat
