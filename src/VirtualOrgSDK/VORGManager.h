#pragma once
// The client of the virtual-organisation service for one virtual
// organisation: it resolves the organisation's id from its name, lists and
// searches member organisations, their nodes and users, reads single users
// and nodes, signs users in, validates tokens, sends SMS codes, resets
// passwords, binds mobiles, registers users and sets the current node.
//
// Installed as the current manager and injected into the user centre, it
// answers the organisation, user, manager and current-user operations in
// the user centre's place (UCOrgNodeAbility, UCUserAbility,
// UCManagerProtocol, UCCurrentUserAbility). While it lives, its request
// marker in the request-handler pool adds the header "vorg" (the name) to
// requests for a configured service host (UCServiceHosts) only; requests to
// any other host pass unchanged. The pool holds the marker, not the
// manager: the manager's destruction removes the marker.
//
// Every synchronous operation blocks its caller (call it off the main
// thread) and reports failures through `error` (may be null); a missing
// required argument gives the missing-argument error without a request.
//
// Thread safety: any thread. The recursive lock guards the resolution of
// vorganizationId, so concurrent first callers make one look-up; currentUid
// and the id are atomic.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCOrgNodeAbility.h"
#include "UCSDK/UCUser.h"
#include "plat/Object.h"

class MUPHTTPRequestHandleDelegate;

class VORGManager : public plat::Object,
                    public UCOrgNodeAbility,
                    public UCUserAbility,
                    public UCManagerProtocol,
                    public UCCurrentUserAbility {
public:
    using Success = std::function<void(const plat::Value& answer)>;
    using Failure = std::function<void(const plat::Error& error)>;

    static constexpr const char* kHeaderName = "vorg";

    static std::shared_ptr<VORGManager> initWithName(std::string name);
    static std::shared_ptr<VORGManager> initWithName(std::string name, std::uint64_t currentUid);
    ~VORGManager() override;

    std::string className() const override { return "VORGManager"; }

    /// The current manager, or null.
    static std::shared_ptr<VORGManager> currentManager();
    /// A non-null manager first switches the user centre's incremental
    /// organisation synchronisation off; then it replaces the current one.
    static void setCurrentManager(std::shared_ptr<VORGManager> manager);

    const std::string& name() const { return name_; }
    /// The virtual organisation's id, looked up by name on first use (under
    /// the lock); 0 while the look-up fails (retried at the next call).
    std::uint64_t vorganizationId();
    std::uint64_t currentUid() const { return currentUid_.load(); }
    void setCurrentUid(std::uint64_t uid) { currentUid_ = uid; }

    /// Every bit set: the manager offers every operation of the injection.
    std::uint64_t injectMethodAvailable() const override { return ~std::uint64_t{0}; }

    /// Adds "vorg" = name to a request for a configured service host.
    void HandleBeforeRequest(plat::URLRequest& request) const;

    // Organisations ------------------------------------------------------------------
    std::optional<std::vector<std::shared_ptr<UCOrganization>>> getSubOrganizations(std::uint64_t orgId,
                                                                                    std::int64_t size,
                                                                                    std::int64_t pageNum,
                                                                                    plat::Error* error);
    std::optional<std::vector<std::shared_ptr<UCOrganization>>> getSubOrganizations(std::uint64_t orgId,
                                                                                    plat::Error* error);
    std::optional<std::vector<std::shared_ptr<UCOrganization>>> searchOrganizations(
        const std::optional<std::string>& key, std::int64_t size, std::int64_t pageNum, plat::Error* error);
    std::shared_ptr<UCOrganization> getOrganizationWithOrgID(std::uint64_t orgId, plat::Error* error) override;

    // Users and nodes --------------------------------------------------------------------
    std::shared_ptr<UCUser> getUserById(std::uint64_t uid, const std::string& realm, plat::Error* error) override;
    std::shared_ptr<UCUser> getUserByID(std::uint64_t uid, const std::string& realm, bool usingCache,
                                        plat::Error* error);
    std::optional<UCUserList> getUserInfos(const std::vector<std::uint64_t>& uids, const std::string& realm,
                                           plat::Error* error);
    std::optional<UCUserList> getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                          std::int64_t pageNum, plat::Error* error) override;
    std::optional<UCUserList> getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, plat::Error* error);
    std::optional<UCUserList> searchUsers(std::uint64_t orgId, const std::optional<std::string>& key, std::int64_t size,
                                          std::int64_t pageNum, plat::Error* error) override;
    std::optional<UCOrgNodeList> getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                std::int64_t pageNum, plat::Error* error) override;
    std::optional<UCOrgNodeList> getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId, plat::Error* error);
    std::shared_ptr<UCOrgNode> getOrgNode(std::uint64_t orgId, std::uint64_t nodeId, bool usingCache,
                                          plat::Error* error) override;
    std::shared_ptr<UCUser> setCurrentNode(std::uint64_t nodeId, std::uint64_t orgId, plat::Error* error) override;

    // Sign-in and tokens -------------------------------------------------------------------
    /// Missing login name or password: `failure` at once on the caller's
    /// thread. Else hashes and resolves the id on a global queue, then posts
    /// asynchronously from the main queue; callbacks on the main queue.
    void loginWithUsername(const std::string& loginName, const std::string& password,
                           const std::optional<std::string>& orgName, const std::optional<std::string>& imei,
                           const std::optional<std::string>& deviceType,
                           const std::optional<std::string>& deviceDescription, Success success, Failure failure);
    void loginWithUsername(const std::string& loginName, const std::string& password,
                           const std::optional<std::string>& orgName, Success success, Failure failure);
    /// The same as loginWithUsername without device fields.
    void login(const std::string& loginName, const std::string& password, const std::optional<std::string>& orgName,
               Success success, Failure failure);
    /// The blocking sign-in the user centre asks of an injected manager.
    plat::Value login(const std::string& account, const std::string& hashedPassword,
                      const std::optional<std::string>& orgName, plat::Error* error) override;
    /// POSTs the token's MAC proof; the service's answer, or Nil.
    plat::Value validateToken(const std::optional<std::string>& accessToken, plat::Error* error);
    /// validateToken with the signed-in user's access token.
    bool validateToken(plat::Error* error);

    // SMS, password, mobile, registration ------------------------------------------------------
    bool sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType, const std::string& countryCode,
                           const std::optional<std::string>& orgName, plat::Error* error) override;
    bool sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType,
                           const std::optional<std::string>& orgName, plat::Error* error);
    bool sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType, plat::Error* error);
    bool resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                       const std::optional<std::string>& orgName, plat::Error* error);
    bool resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                       plat::Error* error);
    bool updateMobile(const std::string& mobile, const std::string& smsCode, const std::string& countryCode,
                      plat::Error* error) override;
    std::shared_ptr<UCUser> registerUser(const std::string& mobile, const std::string& password,
                                         const std::string& smsCode, const std::string& countryCode,
                                         const std::optional<std::string>& orgName, plat::Error* error) override;

    /// Forgets the current manager (tests only).
    static void resetForTesting();

private:
    explicit VORGManager(std::string name);
    plat::Dictionary vorgParams();
    std::shared_ptr<UCUser> readUser(std::uint64_t uid, const std::string& realm, bool usingCache, plat::Error* error);

    const std::string name_;
    std::recursive_mutex lock_;
    std::atomic<std::uint64_t> vorganizationId_{0};
    std::atomic<std::uint64_t> currentUid_{0};
    std::shared_ptr<MUPHTTPRequestHandleDelegate> marker_;
};
