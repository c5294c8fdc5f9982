#pragma once
// The object-service client's environment: the environment number, the API
// and download bases with their version segment, the host tables that host
// discovery produced (from which transfers take their addresses and fail-over
// lists), and the environment object with its delegate and queue.
//
// It is the object-service client's own instance of CSHostDirectory: the
// same table of environments, the same host tables and the same safe
// discovery as the main client's CSEnvironment, with its own state and its
// own custom keys ("CSObjectCustomServerURLKey", "CSObjectCustomCDNServerURLKey").
// Discovery goes through the HTTP client's plain request operation.
//
// Thread safety: every class operation may be called from any thread; the
// state is guarded by the directory's mutex. Discovery blocks the calling
// thread (never call it on the main thread).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CSObjectSDK/CSHostDirectory.h"
#include "plat/Value.h"

inline constexpr const char* CSObjectCustomServerURLKey = "CSObjectCustomServerURLKey";
inline constexpr const char* CSObjectCustomCDNServerURLKey = "CSObjectCustomCDNServerURLKey";

class CSObjectEnvironment : public CSHostEnvironmentObject {
public:
    static constexpr const char* kVersion = CSHostDirectory::kVersionSegment;

    std::string className() const override { return "CSObjectEnvironment"; }

    /// The environment object, made once; making it starts download host
    /// discovery on its queue and the refresh on reachability and activation.
    static std::shared_ptr<CSObjectEnvironment> shareInstance();
    /// An environment object watching `reachability` (the HTTP client's
    /// shared manager when null); shareInstance() is made by it.
    static std::shared_ptr<CSObjectEnvironment> make(
        std::shared_ptr<MUPNetworkReachabilityManager> reachability = nullptr);
    /// Records the number and sets both bases by the table; 2, 4, 10, 16 and
    /// 17 then ask for shareInstance().
    static void setServiceEnvironment(std::int64_t environment);
    /// Records the number and sets only the download base; 2 asks for shareInstance().
    static void setServiceDownEnvironment(std::int64_t environment);
    static std::int64_t currentServiceEnvironment();

    // CustomEnvironment: custom bases ------------------------------------------------
    /// {"CSObjectCustomServerURLKey", "CSObjectCustomCDNServerURLKey"}; throws
    /// plat::Exception "CSEnvironmentExceptionName" for a blank value.
    static void setServiceURLs(const plat::Value& urls);
    static bool checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key);

    // Private: addresses, discovery, default host and fail-over list -------------------
    static std::optional<std::string> currentAPIURL();
    static std::optional<std::string> currentDownURL();
    static std::optional<std::string> currentDownURLWithIndex(std::uint64_t index, bool withSession);
    static std::optional<std::string> currentUploadURLWithIndex(std::uint64_t index, bool withSession);
    static bool isNoMoreDownURLIndex(std::uint64_t index, bool hasSession);
    static std::vector<std::string> failoverHostsWithIndex(std::uint64_t index, bool hasSession);
    /// Synchronous discovery; never fails towards its caller.
    static plat::Value reqContentServiceDownloadHostWithHttps(bool https);
    /// The same, over https exactly when the API base is https.
    static plat::Value reqContentServiceDownloadHost();
    static plat::Value reqContentServiceUploadHostWithHttps(bool https);
    static plat::Value reqContentServiceUploadHost();
    static std::string sdkDefaultDownloadHost();
    static bool hasDownloadHostTable();
    static bool hasUploadHostTable();

    // Settings and tests ----------------------------------------------------------------
    static void setEnvironmentTable(CSEnvironmentTable table);
    static void setFetchesHostsOnCreation(bool fetches);
    /// The initial state; drops the delegate; the shared instance stays.
    static void resetForTesting();

    explicit CSObjectEnvironment(std::shared_ptr<MUPNetworkReachabilityManager> reachability);
    static CSHostDirectory& directory();
};
