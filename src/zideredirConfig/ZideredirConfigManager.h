#pragma once
// The one source of the organisation's application key, app id and project
// id. A build configures the key RSA-encrypted as the property "app_key"
// ("pre_app_key" in environment 5) of the component
// "com.qj.kxp.component.zideredir-configs", or configures none: then the key
// is fetched from the learning gateway for the signed-in user's organisation.
// Both forms decrypt with the account client's private key to
// "<project id>:<app id>:<app key>[:...]".
//
// curInputType: 0 values set (configured key or synchronous fetch), 1 unusable
// (final: nothing is fetched any more), 2 no key configured (fetched on demand).
//
// Notification "ZideredirConfigGotAppKey": its object is a WFMValueBox holding
// a plat::Dictionary: "code" 0 (asynchronous fetch succeeded, with "appKey",
// "appId", "projectId" as set), 1 (asynchronous fetch failed), 2 (configured
// key unusable; posted inside the first instance()).
//
// Thread safety: instance() and the blocking getters may be called from any
// thread; the synchronous fetch runs under the manager's recursive lock, held
// across the round trip, so concurrent blocking getters make one request. The
// asynchronous fetch completes on the main queue.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "WFMKit/WFMComponentBase.h"
#include "elearn_zvapi/ZvApiEntity.h"
#include "elearn_zvapi/ZvApiModel.h"

inline constexpr const char* kZideredirConfigGotAppKey = "ZideredirConfigGotAppKey";
inline constexpr const char* kZideredirConfigComponentId = "com.qj.kxp.component.zideredir-configs";

/// One item of the gateway's key answer.
class ELCPackKeyEntity : public ZvApiEntity {
public:
    plat::Value project_id, client_id, client_secret, package_key;
};

/// The gateway's key answer: "items" mapped to ELCPackKeyEntity.
class ELCPackKeyResult : public ZvApiEntity {
public:
    plat::Value items;
};

/// The asynchronous fetch of the key. Its answer holds key material, so it is
/// never written to the result cache.
class ELCGetPageAppKeyModel : public ZvApiModel {
public:
    ELCGetPageAppKeyModel();
    /// The gateway base of the current environment, without a trailing slash.
    static std::string getBaseUrl();
    void getPackKeyWithOrgId(std::uint64_t orgId);
    std::string getMac() const;

    /// The gateway base of an environment (1, 2, 5, 8, 10, 16; any other is 2).
    static std::string gatewayBaseURL(std::int64_t environment);
    /// Sets the gateway of an environment (a setting; https by default) and
    /// makes it a service host of the user centre, so requests to it are signed.
    static void setGatewayBaseURL(std::int64_t environment, const std::string& url);
    /// Puts every gateway on the user centre's service-host list.
    static void registerGatewaysAsServiceHosts();
    static void resetGatewaysForTesting();

    void getDataFromUrl() override {}
    /// The answer holds key material: never written to the result cache.
    void cacheSave() override {}
    void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request) override;
};

class ZideredirConfigManager : public WFMComponentBase {
public:
    using PropertyReader = std::function<std::optional<std::string>(const std::string& key)>;

    static std::shared_ptr<ZideredirConfigManager> instance();
    /// The decrypted text; none when it cannot be decrypted.
    static std::optional<std::string> getRSADecrept(const std::optional<std::string>& text);

    std::optional<std::string> getAppKey();
    std::optional<std::string> getAppId();
    std::optional<std::string> getProjectId();
    std::optional<std::string> getAppKeyAsync();
    std::optional<std::string> getAppIdAsync();
    std::optional<std::string> getProjectIdAsync();
    plat::Value getInputTypeCode() const;
    bool getDataSync();
    void getPackKey();
    static std::string getMac(const std::string& url);
    void postNotificationWithsuscess(bool success);
    void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request);

    std::optional<std::string> appKey() const;
    std::optional<std::string> appId() const;
    std::optional<std::string> projectId() const;
    std::int64_t curInputType() const;
    bool isLoadAppKey() const;
    std::shared_ptr<ELCGetPageAppKeyModel> modelGetPackkey() const;

    static void registerClasses();

    // Tests: where the configured key is read and the environment; forget the manager.
    static void setPropertyReaderForTesting(PropertyReader reader);
    static void setEnvironmentForTesting(std::optional<std::int64_t> environment);
    static std::int64_t environment();
    static void resetForTesting();

    ZideredirConfigManager() = default;

private:
    class Delegate;
    void setUpFromConfiguration();
    bool takeKeyText(const std::optional<std::string>& decrypted);
    static std::uint64_t currentOrgId();

    mutable std::recursive_mutex mutex_;
    std::optional<std::string> appKey_, appId_, projectId_;
    std::shared_ptr<ELCGetPageAppKeyModel> modelGetPackkey_;
    std::shared_ptr<Delegate> delegate_;
    std::int64_t curInputType_ = 2;
    std::atomic<bool> isLoadAppKey_{false};
};

/// The resource bundle of this library: "zideredirConfigBundle" of type
/// "bundle" in the main bundle when it exists, else the main bundle.
class zideredirConfigHelper {
public:
    static std::string resourceBundle();
};

/// Registers the component class "ZideredirConfigManager", the user centre's
/// operations reached by name, and every gateway as a user-centre service host.
void zideredirConfigRegisterClasses();
