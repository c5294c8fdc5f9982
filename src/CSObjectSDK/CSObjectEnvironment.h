#pragma once
// The object-service client's environment: the environment number, the API
// and download bases with their version segment, and the host tables that
// host discovery produced, from which transfers take their addresses and
// fail-over lists.
//
// Host tables are dictionaries of one of three forms: two groups ("public"
// and "private", arrays of base URLs; taken as two-group whenever the table
// has exactly two keys), one list ("upload"), or one URL ("url").
//
// Discovery is safe by construction: https groups are used when the service
// offers them and plain http is never taken in their place; plain http is
// used only when the deployment setting allows it; every discovered host
// must lie under one of the configured domains, else the answer is unusable.
//
// Thread safety: every member may be called from any thread; the process
// state is guarded by one mutex. Discovery blocks the calling thread (never
// call it on the main thread).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plat/Value.h"

class CSObjectEnvironment {
public:
    static constexpr const char* kVersion = "v0.1";

    /// Deployment settings of discovery.
    struct Settings {
        std::string apiBase;              ///< base of host discovery
        std::string downloadBase;         ///< downloads while there is no two-group table
        std::string defaultDownloadHost;  ///< the fallback answer of discovery
        std::vector<std::string> allowedDomains;
        bool allowPlainHTTP = false;
    };
    static void configure(Settings settings);
    static Settings settings();

    static std::optional<std::string> currentAPIURL();
    static std::optional<std::string> currentDownURL();
    static std::optional<std::string> currentDownURLWithIndex(std::uint64_t index, bool withSession);
    static std::optional<std::string> currentUploadURLWithIndex(std::uint64_t index, bool withSession);
    static bool isNoMoreDownURLIndex(std::uint64_t index, bool hasSession);
    static std::vector<std::string> failoverHostsWithIndex(std::uint64_t index, bool hasSession);

    /// Synchronous discovery; never fails towards its caller. https groups are
    /// taken whenever the service offers them, whatever `https` asks for.
    static plat::Dictionary reqContentServiceDownloadHostWithHttps(bool https);
    static std::optional<plat::Dictionary> reqContentServiceUploadHostWithHttps(bool https);

    static void setDownloadHost(const std::string& host);
    static void setDownloadHosts(const std::optional<plat::Dictionary>& table);
    static void setUploadHosts(const std::optional<plat::Dictionary>& table);
    static std::optional<plat::Dictionary> downloadHostTable();
    static std::optional<plat::Dictionary> uploadHostTable();

    /// Whether `host` (a bare host name, optionally with a port) lies under a configured domain.
    static bool isAllowedHost(const std::string& host);
};
