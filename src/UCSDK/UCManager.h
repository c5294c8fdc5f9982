#pragma once
// The user centre's entry point: sign-in (password, stored token), sign-out,
// token refresh, the signed-in user, MAC values on demand, user look-ups,
// SMS codes, registration and password reset, and the injection of a
// replacement manager.
//
// Session: a sign-in keeps the MAC token on the current user in memory and
// in the keychain (UCTokenStore), sets the server-adjusted clock from the
// token's server time, installs the request signer (UCDelegateObject) in the
// request-handler pool and publishes the user's id to the data layer. A
// sign-out always completes locally (stored token deleted, signer removed,
// current user cleared), whatever the server answers to the deletion of the
// token.
//
// The requests (all under UCEnvironment::currentAPIURL(), JSON bodies):
//   sign-in   POST   /tokens {"login_name", "password" (hashed), "org_name"?}
//   refresh   POST   /tokens/actions/refresh {"refresh_token"} (unsigned)
//   sign-out  DELETE /tokens/<access token>
//   user      GET    /users/<uid>?realm=<realm>
//   clock     GET    /server/time -> {"server_time"}
// The token answers hold the token fields of UCMacToken and "user_id".
//
// The synchronous operations block their caller until the user centre
// answered: call them off the main thread. Asynchronous sign-in calls back
// on the main thread. A request of the user centre that fails because the
// token expired is retried once after the refresh; one refused for its time
// stamp is retried once after the clock was set from the server.
//
// Thread safety: any thread; the session state is guarded by one lock and
// refreshes by another (so one expired token is refreshed once).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UCSDK/UCMacSigner.h"
#include "plat/Data.h"
#include "plat/Date.h"
#include "plat/Error.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"

class UCCurrentUser;
class UCUser;

/// A replacement of some manager operations (in practice the
/// virtual-organisation manager).
class UCManagerProtocol {
public:
    enum Method : std::uint64_t {
        SendSMSCode = 1u << 0,
        RegisterUser = 1u << 1,
        Login = 1u << 2,
    };
    virtual ~UCManagerProtocol() = default;
    /// The operations this object takes (bits of Method).
    virtual std::uint64_t injectMethodAvailable() const = 0;
    virtual bool sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType,
                                   const std::string& countryCode, const std::optional<std::string>& orgName,
                                   plat::Error* error) {
        return false;
    }
    virtual std::shared_ptr<UCUser> registerUser(const std::string& mobile, const std::string& password,
                                                 const std::string& smsCode, const std::string& countryCode,
                                                 const std::optional<std::string>& orgName, plat::Error* error) {
        return nullptr;
    }
    /// The token answer (as the user centre's sign-in answers) for the account
    /// and the hashed password, or Nil with the error.
    virtual plat::Value login(const std::string& account, const std::string& hashedPassword,
                              const std::optional<std::string>& orgName, plat::Error* error) {
        return plat::Value();
    }
};

class UCManager {
public:
    UCManager() = delete;

    using LoginSuccess = std::function<void(const std::shared_ptr<UCCurrentUser>& user)>;
    using LoginFailure = std::function<void(const plat::Error& error)>;

    // Current user and sign-in state ------------------------------------------

    /// The signed-in user, none before sign-in.
    static std::shared_ptr<UCCurrentUser> getCurrentUser();
    /// Signed in with a token that has an access token and a MAC key.
    static bool isAuthenticated();
    /// The last sign-in went through an external account.
    static bool isThirdpartyLogin();
    /// The last login name kept in the keychain; empty when none or when the
    /// last sign-in was an external-account one.
    static std::string recentLoginAccount();

    // Sign-in -------------------------------------------------------------------

    /// Signs in on a background queue; calls back on the main thread. A
    /// missing account or password fails at once with the missing-argument
    /// error.
    static void login(const std::string& account, const std::string& password,
                      const std::optional<std::string>& orgName, LoginSuccess success, LoginFailure failure);
    static void login(const std::string& account, const std::string& password, LoginSuccess success,
                      LoginFailure failure);
    /// The blocking sign-in behind login().
    static std::shared_ptr<UCCurrentUser> loginSynchronous(const std::string& account, const std::string& password,
                                                           const std::optional<std::string>& orgName,
                                                           plat::Error* error);
    /// When automatic sign-in is enabled and a token is stored: starts the
    /// token sign-in on a background queue and answers true.
    static bool canAutoLogin();
    /// The same; `completion` (may be empty) hears the token sign-in's
    /// outcome on the main thread.
    static bool canAutoLogin(
        std::function<void(const std::shared_ptr<UCCurrentUser>& user, const plat::Error& error)> completion);
    static void setAutoLoginEnabled(bool enabled);
    static bool isAutoLoginEnabled();
    /// The token sign-in: the stored session becomes the current user (token,
    /// clock, signer), then the user's record is read afresh (a token the
    /// server refuses ends the session). None without a stored session.
    static std::shared_ptr<UCCurrentUser> loginWithStoredToken(plat::Error* error);

    // Sign-out and tokens --------------------------------------------------------

    /// Without an access token: false with the invalid-token error. Else asks
    /// the server to delete the token, then always deletes the stored token,
    /// removes the signer and clears the current user; answers whether the
    /// server's deletion succeeded (its error when not).
    static bool logoutWithError(plat::Error* error);
    /// Refreshes the current token with its refresh token.
    static bool refreshToken(plat::Error* error);
    /// Refreshes only while `staleAccessToken` is still the current access
    /// token; answers true without a request when it was refreshed already.
    static bool refreshTokenIfCurrent(const std::string& staleAccessToken, plat::Error* error);
    /// Keeps an answered token (current user, clock, keychain); false when the
    /// answer holds no usable token or nobody is signed in.
    static bool storeTokenAnswer(const plat::Value& answer);
    /// Ends the session after the server refused the token: the stored token
    /// deleted, the signer removed, the current user cleared.
    static void clearSession();

    // Clock and signing ---------------------------------------------------------------

    /// Sets the server clock from `serverTime`; without one clears it and asks
    /// the user centre for its time. Answers whether the clock is set.
    static bool resynchronizeServerClock(const std::optional<plat::Date>& serverTime);
    /// The signed-in user's MAC value of the request: the empty text when no
    /// user with a MAC token is signed in or when the request's URL is not on a
    /// configured service host; none when signing fails.
    static std::optional<std::string> generateMACContentWithRequest(const plat::URLRequest& request,
                                                                    UCMacOutputStyle style);

    // Look-ups -------------------------------------------------------------------------------

    /// A user record by id (from the session's user cache, kept per id and
    /// realm, when there); none with the missing-argument error for id 0.
    static std::shared_ptr<UCUser> getUserByID(std::uint64_t uid, const std::optional<std::string>& realm,
                                               plat::Error* error);
    /// The same, from the server when `usingCache` is false; a non-empty realm
    /// adds a second read whose realm fields are copied into the record.
    static std::shared_ptr<UCUser> getUserByID(std::uint64_t uid, const std::optional<std::string>& realm,
                                               bool usingCache, plat::Error* error);

    // Avatars ---------------------------------------------------------------------------------

    /// The direct avatar address of `uid` (the environment's "avatar" base):
    /// "<base>/avatars/<uid>", then "/realms/<realm>" for a non-empty realm,
    /// then "?size=<size>" when size (pixels) is not 0. None for uid 0 or
    /// without a base.
    static std::optional<std::string> getAvatarRealURLWithUid(std::uint64_t uid,
                                                              const std::optional<std::string>& realm,
                                                              std::int64_t size);
    /// The same on the content-delivery base ("avatar_cdn", or the one set
    /// with UCEnvironment::setUCServerAvatarCDNURLKey).
    static std::optional<std::string> getAvatarWithUid(std::uint64_t uid, const std::optional<std::string>& realm,
                                                       std::int64_t size);
    /// Uploads `jpeg` as the avatar of `uid`: one signed PUT of the picture
    /// ("Content-Type: image/jpeg") to the direct address without size. The
    /// missing-argument error for uid 0 or no data; the server's error
    /// (data-layer convention) on failure.
    static bool uploadAvatar(std::uint64_t uid, const plat::Data& jpeg, const std::optional<std::string>& realm,
                             plat::Error* error);

    // Search --------------------------------------------------------------------------------

    /// One condition of the search by extension fields.
    struct SearchProperty {
        std::string name;
        plat::Value value;
        std::string op;  ///< "eq", "ne", "gt", "ge", "lt", "le", "like"...
    };
    /// POST "/users/extend/actions/search": the model's dictionary with
    /// "query_propertys" [{"property_name", "property_value", "operator"}];
    /// the answer (a list, or {"items": list}) as users.
    static std::optional<std::vector<std::shared_ptr<UCUser>>> searchUser(const std::vector<SearchProperty>& properties,
                                                                          const struct UserExinfoSearchModel& model,
                                                                          plat::Error* error);

    /// Counts sign-ins and sign-outs: changes whenever the signed-in session
    /// begins or ends (per-user caches drop what they hold when it changes).
    static std::uint64_t sessionGeneration();

    // SMS, registration, password reset ------------------------------------------------

    /// POST "/smses" {"mobile", "op_type", "country_code", "org_name"?}; true
    /// for status 201.
    static bool sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType, const std::string& countryCode,
                                  const std::optional<std::string>& orgName, plat::Error* error);
    /// POST "/users" {"mobile", "password" (hashed), "country_code",
    /// "mobile_code", "org_name"?}; the new user or none.
    static std::shared_ptr<UCUser> registerUser(const std::string& mobile, const std::string& password,
                                                const std::string& smsCode, const std::string& countryCode,
                                                const std::optional<std::string>& orgName, plat::Error* error);
    /// PUT "/users/password/actions/reset" {"mobile", "mobile_code",
    /// "new_password" (hashed), "org_name"?}.
    static bool resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                              const std::optional<std::string>& orgName, plat::Error* error);

    // Settings and injection -----------------------------------------------------------------

    static void setAppGroupID(std::optional<std::string> groupID);
    static std::optional<std::string> appGroupID();
    /// Whether incremental organisation synchronisation is allowed (off until
    /// enabled).
    static bool canUseOrganizationIncrement();
    static void enableOrganizationIncrement(bool enabled);
    /// Installs (or with null removes) the replacement manager.
    static void injectManager(std::shared_ptr<UCManagerProtocol> manager);
    static std::shared_ptr<UCManagerProtocol> injectedManager();

    /// Runs a user-centre request with the retry rules above.
    static plat::Value performSigned(const std::function<plat::Value(plat::Error*)>& call, plat::Error* error);

    /// Back to the state at start (no user, nothing injected, caches empty);
    /// the keychain is left alone.
    static void resetForTesting();

    /// Registers the class name "UCManager" in the class registry with the
    /// operations other libraries reach by name: "generateMACContentWithRequest:outputStyle:"
    /// (method, URL, output style → the MAC text, "" or Nil) and "currentUserId"
    /// (→ the signed-in user's uid, or Nil). Safe to call more than once.
    static void registerClass();
};
