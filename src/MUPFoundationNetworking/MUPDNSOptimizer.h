#pragma once
// DNS optimisation: plain-http requests of the system go to an IPv4 address
// that the system resolved itself (MUPNSLookup against the configured public
// resolvers), with the host name in the "Host", "FiddlerHost" and "KXPHost"
// header fields. Requests are marked by MUPDNSRequestSerializer and rewritten
// by the URL protocol interceptor (MUPURLProtocol) just before they are sent.
//
// Process-wide state: the switch that disables the feature and the list of
// hosts that are always rewritten, both guarded by one lock held only for a
// read, a store or one set operation.
//
// Thread safety: every operation may be called from any thread; look-ups
// block the calling thread.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/URLRequest.h"

class MUPDNSOptimizer {
public:
    MUPDNSOptimizer() = delete;

    static constexpr const char* kErrorDomain = "com.qj.MUPDNSOptimizerErrorDomain";
    enum ErrorCode : long { ErrorHostEmpty = 0, ErrorHostNotFound = 1, ErrorNoAddress = 2 };

    static constexpr const char* kMarkerHeader = "Kxp_dns_optimize";
    static constexpr const char* kMarkerValue = "enable";
    static constexpr const char* kHostHeader = "Host";
    static constexpr const char* kFiddlerHostHeader = "FiddlerHost";
    static constexpr const char* kKXPHostHeader = "KXPHost";

    /// Stores the switch, then registers the URL protocol interceptor again
    /// (unregister, register) whatever the value.
    static void setGlobalDisableDNSOptimize(bool disable);
    static bool isGlobalDisableDNSOptimize();

    static void registerURLProtocol();
    static void unregisterURLProtocol();

    /// True for a URL with a scheme and a host that is no IP address text,
    /// when the scheme is "http" in any case. Does not look at the switch.
    static bool canOptimizeDNS(const plat::URLRequest& request);

    /// Sends the request to the host's resolved address: the URL's host
    /// component becomes the address (scheme, user, port, path, query and
    /// fragment stay as they are) and the three host header fields carry the
    /// host name. False (request unchanged) with the error of the table:
    /// 0 "host内容为空" no host, 1 "无法找到host内容" a URL that cannot be
    /// re-formed, 2 "DNS优化失败" no address.
    static bool redirectHostWithRequset(plat::URLRequest& request, plat::Error* error);

    /// One address for the host: the cached answer's preferred address, else
    /// the primary resolver's, else the secondary's.
    static std::optional<std::string> getBetterHostByName(const std::string& host);

    /// Sets the marker header (other header fields stay).
    static void enableDNSOptimizeRequestWithRequest(plat::URLRequest& request);
    static bool isEnableDNSOptimizeWithRequest(const plat::URLRequest& request);

    /// Adds or removes a host of the list; nothing for an empty host or an
    /// IPv4 address text.
    static void addDNSOptimizeURL(const std::string& host);
    static void removeDNSOptimizeURL(const std::string& host);

    /// The addresses of the host: cached, else the primary's, else the
    /// secondary's, else an empty list; nothing for an empty host.
    static std::optional<std::vector<std::string>> getIPsAddressWithDomain(const std::string& host);

    static std::set<std::string> whiteList();
    /// False for an empty host and while the list is empty.
    static bool isInWhiteList(const std::string& host);

    /// Tests: switch on (optimisation allowed), empty host list.
    static void resetForTesting();
};
