#include "MUPFoundationNetworking/NSURL+MUPFoundationNetworking.h"

std::string mupnet_resourceHost(const plat::URL& url) {
    std::string text = url.host().value_or("");
    if (auto port = url.port()) text += ":" + std::to_string(*port);
    return text;
}

std::string mupnet_resourceURI(const plat::URL& url) {
    const std::string& absolute = url.absoluteString();
    auto colon = absolute.find(':');
    if (colon == std::string::npos || !url.scheme()) return {};
    std::string specifier = absolute.substr(colon + 1);
    std::string host = mupnet_resourceHost(url);
    if (specifier.empty() || host.empty()) return {};
    auto at = specifier.find(host);
    if (at == std::string::npos) return {};
    std::string rest = specifier.substr(at + host.size());
    return rest.empty() ? "/" : rest;
}
