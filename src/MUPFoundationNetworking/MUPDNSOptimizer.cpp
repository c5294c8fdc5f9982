#include "MUPFoundationNetworking/MUPDNSOptimizer.h"

#include <mutex>

#include "MUPFoundationNetworking/MUPDNSManager.h"
#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"
#include "MUPFoundationNetworking/MUPNetworkingStrings.h"
#include "MUPFoundationNetworking/MUPNSLookup.h"
#include "MUPFoundationNetworking/MUPURLProtocol.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/HTTPHeaderFields.h"
#include "plat/StringUtils.h"
#include "plat/URL.h"
#include "plat/URLProtocol.h"

namespace {

struct State {
    std::mutex lock;
    bool disabled = false;
    std::set<std::string> hosts;
};

State& state() {
    static State s;
    return s;
}

plat::Error optimizerError(long code, const char* text) {
    return plat::Error::make(MUPDNSOptimizer::kErrorDomain, code, MUPNetworkingString(text));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string trimmed(const std::string& text) { return plat::trimWhitespaceAndNewlines(text); }

}  // namespace

void MUPDNSOptimizer::setGlobalDisableDNSOptimize(bool disable) {
    {
        std::lock_guard<std::mutex> hold(state().lock);
        state().disabled = disable;
    }
    unregisterURLProtocol();
    registerURLProtocol();
}

bool MUPDNSOptimizer::isGlobalDisableDNSOptimize() {
    std::lock_guard<std::mutex> hold(state().lock);
    return state().disabled;
}

void MUPDNSOptimizer::registerURLProtocol() {
    plat::URLProtocolRegistry::registerClass(MUPURLProtocol::protocolClass());
}

void MUPDNSOptimizer::unregisterURLProtocol() {
    plat::URLProtocolRegistry::unregisterClass(MUPURLProtocol::kClassName);
}

bool MUPDNSOptimizer::canOptimizeDNS(const plat::URLRequest& request) {
    auto url = plat::URL::URLWithString(request.url());
    if (!url) return false;
    auto scheme = url->scheme();
    auto host = url->host();
    if (!scheme || !host || host->empty()) return false;
    // IP literals are sent as they are: IPv4 texts, and bracketed IPv6 hosts.
    if (mup_stringIsIPV4(*host) || host->find(':') != std::string::npos) return false;
    return equalsIgnoringCase(*scheme, "http");
}

bool MUPDNSOptimizer::redirectHostWithRequset(plat::URLRequest& request, plat::Error* error) {
    auto url = plat::URL::URLWithString(request.url());
    std::optional<std::string> host = url ? url->host() : std::nullopt;
    if (!host || host->empty()) {
        if (error) *error = optimizerError(ErrorHostEmpty, "host内容为空");
        return false;
    }
    // The host component is replaced, never text elsewhere in the URL (a
    // short host name also occurs in schemes, user names and paths).
    plat::URLComponents parts = url->components();
    if (!parts.percentEncodedHost() || !plat::isSafeHeaderField(kHostHeader, *host)) {
        if (error) *error = optimizerError(ErrorHostNotFound, "无法找到host内容");
        return false;
    }
    auto address = getBetterHostByName(*host);
    if (!address) {
        if (error) *error = optimizerError(ErrorNoAddress, "DNS优化失败");
        return false;
    }
    parts.setHost(*address);
    auto text = parts.string();
    if (!text) {
        if (error) *error = optimizerError(ErrorHostNotFound, "无法找到host内容");
        return false;
    }
    request.setURL(*text);
    plat::HTTPHeaderFields headers = request.allHTTPHeaderFields();
    for (const char* name : {kHostHeader, kFiddlerHostHeader, kKXPHostHeader}) {
        headers.erase(name);
        headers.emplace(name, *host);
    }
    request.setAllHTTPHeaderFields(std::move(headers));
    return true;
}

std::optional<std::string> MUPDNSOptimizer::getBetterHostByName(const std::string& host) {
    if (trimmed(host).empty()) return std::nullopt;
    if (auto entity = MUPDNSManager::sharedInstance().ipAddressWithHost(host)) {
        if (auto preferred = entity->batterIP()) return preferred;
    }
    if (auto address = MUPNSLookup(MUPDNSResolverSettings::primaryServer()).getIPAddressWithDomain(host)) {
        return address;
    }
    auto address = MUPNSLookup(MUPDNSResolverSettings::secondaryServer()).getIPAddressWithDomain(host);
    if (address && !address->empty()) return address;
    return std::nullopt;
}

std::optional<std::vector<std::string>> MUPDNSOptimizer::getIPsAddressWithDomain(const std::string& host) {
    if (trimmed(host).empty()) return std::nullopt;
    if (auto entity = MUPDNSManager::sharedInstance().ipAddressWithHost(host)) {
        auto cached = entity->addresses();
        if (!cached.empty()) return cached;
    }
    if (auto list = MUPNSLookup(MUPDNSResolverSettings::primaryServer()).getIPsAddressWithDomain(host)) return list;
    if (auto list = MUPNSLookup(MUPDNSResolverSettings::secondaryServer()).getIPsAddressWithDomain(host)) return list;
    return std::vector<std::string>{};
}

void MUPDNSOptimizer::enableDNSOptimizeRequestWithRequest(plat::URLRequest& request) {
    request.setValueForHTTPHeaderField(std::string(kMarkerValue), kMarkerHeader);
}

bool MUPDNSOptimizer::isEnableDNSOptimizeWithRequest(const plat::URLRequest& request) {
    return request.valueForHTTPHeaderField(kMarkerHeader) == std::string(kMarkerValue);
}

void MUPDNSOptimizer::addDNSOptimizeURL(const std::string& host) {
    if (host.empty() || mup_stringIsIPV4(host)) return;
    std::lock_guard<std::mutex> hold(state().lock);
    state().hosts.insert(host);
}

void MUPDNSOptimizer::removeDNSOptimizeURL(const std::string& host) {
    if (host.empty() || mup_stringIsIPV4(host)) return;
    std::lock_guard<std::mutex> hold(state().lock);
    state().hosts.erase(host);
}

std::set<std::string> MUPDNSOptimizer::whiteList() {
    std::lock_guard<std::mutex> hold(state().lock);
    return state().hosts;
}

bool MUPDNSOptimizer::isInWhiteList(const std::string& host) {
    if (host.empty()) return false;
    std::lock_guard<std::mutex> hold(state().lock);
    return !state().hosts.empty() && state().hosts.count(host) > 0;
}

void MUPDNSOptimizer::resetForTesting() {
    std::lock_guard<std::mutex> hold(state().lock);
    state().disabled = false;
    state().hosts.clear();
}
