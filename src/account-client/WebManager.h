#pragma once
// The account service's transport: one HTTP client per process, bound to the
// user-API base URL of its first use, that knows every endpoint's method, path
// and parameters and hands the decoded JSON answer, or the transport's error, to
// one completion block on the main thread. It judges no answer: a refusal (a
// non-zero "Code") is a success for the transport.
//
// Requests: paths resolve against the base URL by RFC 3986 (a path "/v1/..."
// drops a base path); parameters are form-encoded in ascending key order, UTF-8,
// by the platform's query encoding (every byte but letters, digits and "-._~"
// escaped, so ":/?&=;+!@#$()',*" are too); GET puts them in the query (present but
// empty parameters still end the address in "?"), POST in the body with
// "Content-Type: application/x-www-form-urlencoded; charset=utf-8"; every request
// times out after 10 s and carries "Accept-Language" and "User-Agent". Answers
// succeed for status 2xx with a JSON body of "application/json", "text/json",
// "text/javascript", "text/plain" or "text/html".
//
// Secrets: "client_secret" travels in token request bodies and the access tokens
// in some queries, as the service wants; the only log line names the base URL
// and path of a POST, never parameters.
//
// Thread safety: endpoint operations may be called from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "plat/Error.h"
#include "plat/HTTPRequestOperationManager.h"
#include "plat/NetworkReachability.h"
#include "plat/Value.h"

class WebManager : public plat::HTTPRequestOperationManager {
public:
    /// The decoded answer and no error, or Nil and the transport's error.
    using Block = std::function<void(const plat::Value& answer, const std::optional<plat::Error>& error)>;
    using Text = std::optional<std::string>;

    static constexpr double kTimeoutInterval = 10;

    /// The shared transport, made (under a lock) with the first base URL given.
    static std::shared_ptr<WebManager> sharedManager(bool debug, const std::string& baseUrl);
    static std::shared_ptr<WebManager> initWithBaseURL(const std::string& baseURL);

    std::string className() const override { return "WebManager"; }

    /// Whether the local Wi-Fi network, else the internet, can be reached now.
    bool isConn() const;

    plat::URLRequest requestWithMethod(const std::string& method, const std::string& path,
                                       const plat::Value& parameters) override;

    void request4PostAction(const std::string& path, const plat::Value& params, Block block);
    void request4GetAction(const std::string& path, const plat::Value& params, Block block);
    void cancelAllHttpOperations();
    /// Cancels the POST operations of `path`, then the GET ones.
    void cancelHttpOperationWithPath(const std::string& path);

    void loginWithUsername(const std::string& username, const std::string& password, const Text& verifyCode,
                           const Text& solution, const Text& sessionID, const std::string& grantType,
                           const std::string& responseType, const std::string& terminalCode, const std::string& appID,
                           const std::string& appSecret, Block block);
    void loginWithThirdToken(const std::string& thirdToken, const std::string& solution, const Text& customSolution,
                             const std::string& grantType, const std::string& responseType,
                             const std::string& terminalCode, const std::string& appID, const std::string& appSecret,
                             Block block);
    void refreshToken(const std::string& refreshToken, const std::string& grantType, const std::string& responseType,
                      const std::string& terminalCode, const std::string& appID, const std::string& appSecret,
                      Block block);
    void getAppAccessToken(const std::string& grantType, const std::string& responseType, const std::string& clientId,
                           const std::string& clientSecret, const std::string& terminalCode, Block block);
    void validToken(const std::string& accessToken, Block block);
    void userInfoWithToken(const std::string& accessToken, Block block);
    void verifyCodeWithAppID(const std::string& appID, Block block);
    void getServerTime(Block block);
    void changePwdWithToken(const std::string& accessToken, const std::string& oldPwd, const std::string& newPwd,
                            const std::string& solution, Block block);
    void registerWithMobile(const std::string& mobile, const std::string& smsVerifyCode, const std::string& password,
                            const Text& ipAddress, const Text& solutionCode, const std::string& accessToken,
                            Block block);
    /// `password` is the encrypted password; `picResultType` is sent whenever it is not Nil.
    void registerWithUser(const std::string& password, const Text& sessionId, const Text& verifyCode,
                          const plat::Value& picResultType, const Text& isMust, const Text& userName,
                          const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                          const std::string& accessToken, Block block);
    void sendSmsVerifyCode(const std::string& mobile, const plat::Value& smsType, const Text& ipAddress,
                           const Text& solutionCode, const std::string& accessToken, Block block);
    void validMobile(const std::string& mobile, const std::string& accessToken, const std::string& solutionCode,
                     Block block);
    void validUserName(const std::string& userName, const std::string& accessToken, const std::string& solutionCode,
                       Block block);

    /// The content types every JSON answer of the process may have (only grows).
    static std::set<std::string> acceptableJSONContentTypes();
    /// The "Accept-Language" and "User-Agent" values for the current device.
    static std::string acceptLanguageHeader();
    static std::string userAgentHeader();

    /// Forgets the shared transport (tests).
    static void resetForTesting();
    /// Replaces the reachability answer (tests); nullopt reads the interfaces again.
    static void setReachabilityStatusForTesting(std::optional<plat::ReachabilityStatus> status);

protected:
    explicit WebManager(const std::string& baseURL);
    std::shared_ptr<plat::HTTPRequestOperation> makeOperation(const plat::URLRequest& request) override;

private:
    void send(const std::string& method, const std::string& path, const plat::Value& params, Block block);
};
