#pragma once
// The one home of the content service's environment machinery, shared by the
// main client's environment (CSEnvironment) and the object-service client's
// (CSObjectEnvironment): environment numbers and their base addresses, the
// version segment after every base, the download and upload host tables that
// host discovery produces, the walk along them, and the environment object
// that refreshes them on reachability changes and activation.
//
// Host tables are dictionaries of one of three forms: two groups (exactly two
// keys, "public" and "private", arrays of base URLs), one list ("upload"), or
// one URL ("url", the answer of a failed or proxy-based discovery).
//
// Discovery is safe by construction. Base addresses are deployment settings
// that carry their scheme (the shipped table is https). Discovery follows the
// scheme of the API base: over https it reads only "sslHosts" and checks
// fall-back hosts over https, never dropping to http; over http (a deployment
// that asks for it) it reads "hosts". Discovered host names are accepted only
// when they are plain host names under the configured domains (by default the
// hosts of the table's addresses and of custom addresses); a list holding any
// other name is refused as a whole.
//
// Thread safety: a directory guards its state with one mutex, never held
// while a request runs or a delegate is called. Discovery blocks the calling
// thread (never call it on the main thread). The environment object's
// observations run on the main queue and hold the object weakly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/Data.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"
#include "plat/Value.h"

class MUPNetworkReachabilityManager;

/// Told of each new download base address.
class CSChangeHostURLDelegate {
public:
    virtual ~CSChangeHostURLDelegate() = default;
    virtual void changeCSHostURL(const std::string& url) = 0;
};

/// The base addresses of one environment (full addresses with scheme).
struct CSEnvironmentAddresses {
    std::string apiBase;
    std::string downloadBase;
};

/// The deployment settings of the environments.
struct CSEnvironmentTable {
    std::map<std::int64_t, CSEnvironmentAddresses> environments;  ///< 0, 1, 2, 3, 4, 10, 16, 17
    /// Domains under which discovered hosts are accepted; empty: the hosts of
    /// the addresses above and of custom addresses.
    std::vector<std::string> allowedHostDomains;
    /// The shipped table (https).
    static CSEnvironmentTable shipped();
};

inline constexpr const char* CSEnvironmentExceptionName = "CSEnvironmentExceptionName";

class CSHostDirectory {
public:
    static constexpr const char* kVersionSegment = "v0.1";
    static constexpr std::int64_t kInitialEnvironment = 2;

    /// One blocking GET: the body of a 2xx answer, or nothing with `failure` set.
    using Get = std::function<std::optional<plat::Data>(const std::string& url, double timeout, std::string* failure)>;

    struct Options {
        std::string customServerURLKey;  ///< key of the custom API base in setServiceURLs
        std::string customCDNURLKey;     ///< key of the custom download base
        Get get;                         ///< empty: the HTTP client's plain request operation
    };

    explicit CSHostDirectory(Options options);

    // Environments ----------------------------------------------------------------
    /// Records the number and sets both bases; true when the environment object
    /// should then be made (2, 4, 10, 16, 17).
    bool setServiceEnvironment(std::int64_t environment);
    /// Records the number and sets only the download base; true for 2.
    bool setServiceDownEnvironment(std::int64_t environment);
    std::int64_t currentServiceEnvironment() const;
    /// Custom bases from the two option keys; throws plat::Exception
    /// "CSEnvironmentExceptionName" for a blank value (the release bases are
    /// selected first, the custom API base set before the second check).
    void setServiceURLs(const plat::Value& urls);
    /// True for a non-blank text; throws the exception above otherwise.
    static bool checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key);

    // Addresses ---------------------------------------------------------------------
    std::optional<std::string> currentAPIURL() const;
    std::optional<std::string> currentDownURL() const;
    std::optional<std::string> currentDownURLWithIndex(std::uint64_t index, bool withSession) const;
    std::optional<std::string> currentUploadURLWithIndex(std::uint64_t index, bool withSession) const;
    bool isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) const;
    /// The host names (scheme stripped, http or https) of the first hosts of
    /// the chosen group: none for 0, the first for 1 and 2, two from 3 on.
    std::vector<std::string> failoverHostsWithIndex(std::uint64_t count, bool hasSession) const;
    bool hasDownloadHostTable() const;
    bool hasUploadHostTable() const;
    plat::Value downloadHostTable() const;
    plat::Value uploadHostTable() const;
    std::string sdkDefaultDownloadHost() const;
    /// Whether the API base is the table's release or beta API address.
    bool isBuiltInReleaseOrBeta() const;

    // Host discovery (blocking) -------------------------------------------------------
    plat::Value reqContentServiceDownloadHostWithHttps(bool https) const;
    /// Over https exactly when the API base is https.
    plat::Value reqContentServiceDownloadHost() const;
    plat::Value reqContentServiceUploadHostWithHttps(bool https) const;
    plat::Value reqContentServiceUploadHost() const;
    /// The download answer of a hosts body ("data" object).
    plat::Value downloadHostsFromAnswer(const plat::Value& data, bool https) const;
    plat::Value uploadHostsFromAnswer(const plat::Value& data, bool https) const;
    /// Whether `address` is http(s) on a host under the allowed domains.
    bool isAllowedHostAddress(const std::string& address) const;

    // Setters: each answers the new download base when it changed (for the delegate).
    std::optional<std::string> setDownloadHost(const std::string& address);
    std::optional<std::string> setDownloadHosts(const plat::Value& answer);
    std::optional<std::string> setUploadHosts(const plat::Value& answer);

    // Settings and tests ----------------------------------------------------------------
    void setEnvironmentTable(CSEnvironmentTable table);
    void setFetchesHostsOnCreation(bool fetches);
    bool fetchesHostsOnCreation() const;
    /// The initial state: number 2, shipped table, no tables.
    void reset();

private:
    struct State {
        std::int64_t environment = kInitialEnvironment;
        std::string apiBase;
        std::string downloadBase;
        std::string version = kVersionSegment;
        plat::Value downloadHosts;  // Nil: none
        plat::Value uploadHosts;
        CSEnvironmentTable table = CSEnvironmentTable::shipped();
        std::vector<std::string> customHosts;
        bool fetchOnCreation = true;
    };
    std::optional<plat::Value> fetchHostsData(std::string* failure) const;
    bool checkReachable(const std::string& address) const;
    std::optional<std::string> keepHostTable(const plat::Value& answer, plat::Value State::*slot);

    Options options_;
    mutable std::mutex mutex_;
    State state_;
};

/// The environment object: one per directory, made by its environment's
/// shareInstance. Made: fetches the download hosts on its serial queue; when
/// the API base is the release or beta address, watches the HTTP client's
/// reachability changes; always watches the application becoming active. On
/// a change to a status other than "not reachable", and on each activation
/// while the network is not known to be unreachable, the download base first
/// falls back to the default download host and the hosts are then fetched
/// again on the queue. The delegate hears of every change of the download base.
class CSHostEnvironmentObject : public plat::Object {
public:
    static constexpr const char* kQueueLabel = "com.kxp.cs.environment.creation";

    CSHostEnvironmentObject(CSHostDirectory& directory, std::shared_ptr<MUPNetworkReachabilityManager> reachability);

    void setDownloadHost(const std::string& address);
    void setDownloadHosts(const plat::Value& answer);
    void setUploadHosts(const plat::Value& answer);
    void setDefaultDownloadHost();
    /// The refresh of an activation, unless the network is known to be unreachable.
    void appBecomeActive();
    bool observesReachability() const { return observesReachability_; }

    std::shared_ptr<CSChangeHostURLDelegate> delegate() const;
    void setDelegate(std::weak_ptr<CSChangeHostURLDelegate> delegate);
    const std::shared_ptr<plat::DispatchQueue>& queue() const { return queue_; }

protected:
    /// The fetch on the queue and the two observations.
    void runCreationSteps();

private:
    void tell(const std::optional<std::string>& changed);
    void reachabilityChanged(const plat::Value& userInfo);
    void refreshDownloadHosts();

    CSHostDirectory& directory_;
    std::shared_ptr<MUPNetworkReachabilityManager> reachability_;
    bool observesReachability_ = false;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<CSChangeHostURLDelegate> delegate_;
    std::shared_ptr<plat::DispatchQueue> queue_;
};
