#pragma once
// The user centre's request handler in the request-handler pool: it signs
// requests with the signed-in user's MAC token and reacts to the user
// centre's authorisation failures.
//
// Before a request is sent (HandleBeforeRequest, and handleWillSendRequest
// for loads the URL interceptor took over), and only when the request's URL
// is on a configured service host (UCServiceHosts):
//   - the organisation headers set with setOrganizationHeader ("vorg",
//     "Orgname") are added;
//   - with a signed-in user holding a MAC token, "kxp_security_channel" is
//     set to "enable" and, when the request has no "Authorization" yet, it
//     gets the user's MAC value (none when signing fails).
// Requests to any other host pass unchanged. Requests made inside an
// UnsignedScope on the same thread (sign-in, refresh) are not signed.
//
// handleNoAuthorization (status 401): under the handler's lock, when a token
// is stored and the request was signed with the current access token,
// refreshes the token; a failure is logged at error level. Answers 1.
//
// handleError: reads the server's error body (TDWExtraErrorInfo); without
// one, with an empty code, or for a request that is not on a service host it
// answers 0. Otherwise (synchronously; on a background queue when called on
// the main thread) by the code's ending, in this order:
//   "UC/AUTH_TOKEN_EXPIRED"     the refresh of handleNoAuthorization
//   "UC/AUTH_INVALID_TOKEN"     for the current token only: the re-login hook
//                               when installed, else the notification
//                               "UCRequireReloginWithPasswordNotification"
//                               (no sender) is posted on the default centre,
//                               then the stored token is deleted and the
//                               current user cleared
//   "UC/AUTH_UNAVAILABLE_TOKEN" nothing
//   "UC/AUTH_INVALID_TIMESTAMP" the server clock set from the error's server
//                               time (cleared and asked from the server when
//                               the error has none)
// and answers 0 in every case.
//
// Thread safety: hooks run on any thread; state is guarded by locks.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestHandleDelegate.h"

/// Name of the notification posted when the server refused the token.
inline constexpr const char* UCRequireReloginWithPasswordNotification = "UCRequireReloginWithPasswordNotification";

class UCDelegateObject : public MUPHTTPRequestHandleDelegate, public std::enable_shared_from_this<UCDelegateObject> {
public:
    /// The application's re-login hook: given the refusing error, it takes the
    /// invalid-token case instead of the notification and the local sign-out.
    using ReloginHandler = std::function<void(const plat::Error& error)>;

    static const std::shared_ptr<UCDelegateObject>& singleton();

    /// The signed-in user's id as decimal text, empty when nobody is signed in.
    static std::string memberSeq();

    /// Adds the signer to the request-handler pool (once).
    static void install();
    /// Removes the signer from the pool.
    static void uninstall();
    static bool isInstalled();

    /// Sets (or with none removes) an organisation header added to every
    /// request for a service host.
    void setOrganizationHeader(const std::string& field, std::optional<std::string> value);
    void setReloginHandler(ReloginHandler handler);

    /// While one lives, requests made on this thread are not signed.
    class UnsignedScope {
    public:
        UnsignedScope();
        ~UnsignedScope();
        UnsignedScope(const UnsignedScope&) = delete;
        UnsignedScope& operator=(const UnsignedScope&) = delete;

    private:
        bool previous_;
    };

    void HandleBeforeRequest(plat::URLRequest& request) override;
    void handleWillSendRequest(plat::URLRequest& request) override;
    std::optional<std::int64_t> handleError(const plat::Error& error, const plat::URLRequest& request) override;
    std::optional<std::int64_t> handleNoAuthorization(const plat::URLRequest& request) override;

    /// The server refused the session (an invalid token, a refused refresh):
    /// the re-login hook when one is installed, else the notification, then
    /// the local sign-out.
    void endRefusedSession(const plat::Error& error);

    /// The access token a request was signed with (its MAC "id"), empty when
    /// it carries no MAC value.
    static std::string signedAccessToken(const plat::URLRequest& request);

private:
    void prepare(plat::URLRequest& request);
    void refreshFor(const plat::URLRequest& request);
    void actOnError(const plat::Error& error, const plat::URLRequest& request);

    std::recursive_mutex handlerLock_;
    std::mutex headerMutex_;
    std::vector<std::pair<std::string, std::string>> organizationHeaders_;
    ReloginHandler reloginHandler_;
    std::string refusedAccessToken_;  ///< the last token the server called invalid
};
