#pragma once
// Which deployment of the content service the client talks to: the
// environment number, the API base (every REST path), the download base, the
// version segment after both, and the download and upload host lists the
// service announces, walked by fail-over.
//
// The machinery (environment table, host tables, discovery with its safe
// form, the environment object's refresh) is CSHostDirectory's, shared with
// the object-service client; this class is the main client's own instance of
// it, discovering through CSHTTPExchange.
//
// The shared instance, made on first use, in this order: takes the shared
// exception recorder (whose creation starts the log upload schedule, which
// also answers the notification "UploadExceptionLog"); fetches the download
// hosts on its serial queue; when the API base is then exactly the table's
// production or beta API address, watches the HTTP client's reachability
// changes; and watches the application becoming active. On a change to a
// status other than "not reachable", and on each activation while the
// network is not known to be unreachable, the download base first falls back
// to the default download host and the hosts are then fetched again on the
// queue. The observations are bound to the instance and end with it.
//
// Thread safety: the class state is guarded by one mutex (every reader and
// writer takes it; it is never held while a request runs or a delegate is
// called). The delegate is called on the thread that stored the new host.
// The observations run on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CSObjectSDK/CSHostDirectory.h"
#include "plat/Value.h"

class CSException;
class MUPNetworkReachabilityManager;

inline constexpr const char* CSCustomServerURLKey = "CSCustomServerURLKey";
inline constexpr const char* CSCustomCDNServerURLKey = "CSCustomCDNServerURLKey";

class CSEnvironment : public CSHostEnvironmentObject {
public:
    static constexpr const char* kVersionSegment = CSHostDirectory::kVersionSegment;
    static constexpr std::int64_t kInitialEnvironment = CSHostDirectory::kInitialEnvironment;

    std::string className() const override { return "CSEnvironment"; }

    // Environments --------------------------------------------------------------
    static void setServiceEnvironment(std::int64_t environment);
    static void setServiceDownEnvironment(std::int64_t environment);
    static std::int64_t currentServiceEnvironment();
    static std::shared_ptr<CSEnvironment> shareInstance();
    /// An environment object with the creation steps run, watching `reachability`
    /// (the HTTP client's shared manager when null); shareInstance() is made by it.
    static std::shared_ptr<CSEnvironment> make(std::shared_ptr<MUPNetworkReachabilityManager> reachability = nullptr);
    /// Custom bases from {"CSCustomServerURLKey", "CSCustomCDNServerURLKey"};
    /// throws plat::Exception "CSEnvironmentExceptionName" for a blank value.
    static void setServiceURLs(const plat::Value& urls);
    /// True for a non-blank text; throws the exception above otherwise.
    static bool checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key);

    // Addresses -----------------------------------------------------------------
    static std::optional<std::string> currentAPIURL();
    static std::optional<std::string> currentDownURL();
    static std::optional<std::string> currentDownURLWithIndex(std::uint64_t index, bool withSession);
    static std::optional<std::string> currentUploadURLWithIndex(std::uint64_t index, bool withSession);
    static bool isNoMoreDownURLIndex(std::uint64_t index, bool hasSession);
    static std::vector<std::string> failoverHostsWithIndex(std::uint64_t count, bool hasSession);
    /// Whether two-key ("public"/"private") download lists are stored.
    static bool hasDownloadHostTable();
    static std::string sdkDefaultDownloadHost();

    // Host discovery (blocking) ---------------------------------------------------
    static plat::Value reqContentServiceDownloadHostWithHttps(bool https);
    /// Over https exactly when the API base is https.
    static plat::Value reqContentServiceDownloadHost();
    static plat::Value reqContentServiceUploadHostWithHttps(bool https);
    static plat::Value reqContentServiceUploadHost();
    /// The download answer of a hosts body ("data" object); pure, no checks.
    static plat::Value downloadHostsFromAnswer(const plat::Value& data, bool https);
    static plat::Value uploadHostsFromAnswer(const plat::Value& data, bool https);
    /// Whether `address` is http(s) on a host under the allowed domains.
    static bool isAllowedHostAddress(const std::string& address);

    // Instance (the host setters, the refresh, delegate and queue come from
    // CSHostEnvironmentObject) -------------------------------------------------------
    std::shared_ptr<CSException> exceptionmManager() const { return exceptionManager_; }

    // Settings and tests ----------------------------------------------------------
    static void setEnvironmentTable(CSEnvironmentTable table);
    /// Whether making the shared instance starts a host fetch (default yes).
    static void setFetchesHostsOnCreation(bool fetches);
    /// Restores the initial state (number 2, shipped table, no lists) and drops
    /// the delegate; the shared instance stays.
    static void resetForTesting();

    explicit CSEnvironment(std::shared_ptr<MUPNetworkReachabilityManager> reachability);

    /// The process state behind the class operations.
    static CSHostDirectory& directory();

private:
    std::shared_ptr<CSException> exceptionManager_;
};
