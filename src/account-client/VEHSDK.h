#pragma once
// The entry of the account service client. Its operations are class operations
// over one shared instance (made once, also when threads race) that holds the
// application's credentials and the user-API base URL of this process, the
// standard user defaults, one RSA cryptor and the key pair formed from the
// settings (VEHSettings).
//
// Stored state: the user's and the application's tokens are keyed archives in
// generic-password keychain items "tokenObject" and "appTokenObject" (service:
// the settings' keychain service); the profile is a keyed archive in the
// standard user defaults under "userObject", synchronised after every write and
// removal. A token archive an earlier release left in the user defaults moves to
// the keychain on first read.
//
// Network operations come as a block flavour (exactly one of success and
// failure is called) and a delegate flavour. Failures of the checks made before
// the first request run on the caller's thread before the call returns; every
// callback after a request runs on the main thread. Errors the client makes are
// in "VEHSDKErrorDomain".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account-client/BDRSACryptor.h"
#include "account-client/VEHDataTransferObject.h"
#include "account-client/VEHTokenObject.h"
#include "account-client/WebManager.h"
#include "plat/Date.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/UserDefaults.h"
#include "plat/Value.h"

inline constexpr const char* kVEHSDKErrorDomain = "VEHSDKErrorDomain";

/// What a delegate message answers.
enum VEHResponseType : std::int64_t {
    VEHResponseTypeLogin = 0,
    VEHResponseTypeVerifyCode = 2,
    VEHResponseTypeChangePassword = 3,
    VEHResponseTypeRegisterMobile = 4,
    VEHResponseTypeRegisterUser = 5,
    VEHResponseTypeValidMobile = 6,
    VEHResponseTypeValidUserName = 7,
    VEHResponseTypeSmsCode = 8,
    VEHResponseTypeRsaConvert = 9,
};

/// The delegate of the delegate flavours; both operations are optional: a
/// delegate answers one when its implements...() query says yes.
class VEHSDKDelegate {
public:
    virtual ~VEHSDKDelegate() = default;
    virtual bool implementsDidReceiveSuccess() const { return false; }
    virtual void didReceiveSuccessWithResponseType(VEHResponseType, const plat::Value&) {}
    virtual bool implementsDidReceiveFail() const { return false; }
    virtual void didReceiveFailWithResponseType(VEHResponseType, const plat::Error&) {}
};

class VEHSDK : public plat::Object {
public:
    using Success = std::function<void(const plat::Value& info)>;
    using Failure = std::function<void(const plat::Error& error)>;
    using Text = std::optional<std::string>;

    static constexpr const char* kTokenObjectName = "tokenObject";
    static constexpr const char* kAppTokenObjectName = "appTokenObject";
    static constexpr const char* kUserObjectName = "userObject";

    // Error codes and texts of the client's own errors.
    static constexpr std::int64_t kErrorClientInvalid = 400;
    static constexpr const char* kClientInvalidText = "Client id or client secret invalid.";
    static constexpr std::int64_t kErrorConnection = -1005;
    static constexpr const char* kConnectionText = "A connection failure occurred.";
    static constexpr std::int64_t kErrorUnknown = -1;
    static constexpr const char* kUnknownText = "Unknown Error.";
    static constexpr std::int64_t kErrorPasswordNil = 0;
    static constexpr const char* kPasswordNilText = "password is nil";
    static constexpr std::int64_t kErrorPasswordEncrypt = 400999;
    static constexpr const char* kPasswordEncryptText = "password encrypt field.";
    /// A value a request must carry is missing (see README.md).
    static constexpr std::int64_t kErrorMissingValue = 400998;

    /// The shared instance, made with its companions on the first call.
    static std::shared_ptr<VEHSDK> sharedInstance();

    std::string className() const override { return "VEHSDK"; }

    bool isValid4Server() const { return isValid4Server_; }
    void setIsValid4Server(bool v) { isValid4Server_ = v; }
    bool isDebug() const { return isDebug_; }
    void setIsDebug(bool v) { isDebug_ = v; }
    const Text& appID() const { return appID_; }
    void setAppID(Text v) { appID_ = std::move(v); }
    /// Held in memory only.
    const Text& appSecret() const { return appSecret_; }
    void setAppSecret(Text v) { appSecret_ = std::move(v); }
    const Text& sessionID() const { return sessionID_; }
    void setSessionID(Text v) { sessionID_ = std::move(v); }
    const Text& baseUrlUserApi() const { return baseUrlUserApi_; }
    void setBaseUrlUserApi(Text v) { baseUrlUserApi_ = std::move(v); }

    const std::shared_ptr<plat::UserDefaults>& userDefaults() const { return userDefaults_; }
    const std::shared_ptr<BDRSACryptor>& cryptor() const { return cryptor_; }
    const std::shared_ptr<BDRSACryptorKeyPair>& keyPair() const { return keyPair_; }

    // Setup -------------------------------------------------------------------
    static void registerAppID(const Text& appID, const Text& appSecret, bool debug);
    /// Ignored below 5 characters; otherwise the new base URL, and the transport
    /// is made with it unless it exists already.
    static void setUserApiBaseUrl(const Text& url);

    // Stored state ------------------------------------------------------------
    static Text accessToken();
    static Text appToken();
    static std::shared_ptr<VEHTokenObject> vehTokenObj();
    static std::shared_ptr<VEHTokenObject> appTokenObj();
    static std::shared_ptr<VEHUserObject> userInfo();
    /// Expired with no token, at the end of its lifetime, or once three quarters
    /// of it (single precision) have passed.
    static bool accessTokenHasExpire();
    static void removeAccesstoken();
    static void removeUserInfo();
    /// "" for Nil, null and texts that are blank; the text itself otherwise; a
    /// number's decimal text.
    static std::string retString(const plat::Value& value);

    // RSA -----------------------------------------------------------------------
    /// Base64 of the text encrypted with the account service's public key.
    static Text rsaPasswordConvert(const Text& text);
    /// The text of a Base64 block encrypted for the client's private key.
    static Text rsaDecrept(const Text& text);
    /// A dictionary from each text of the array to its encryption.
    static void rsaPasswordArrayConvert(const plat::Value& array, Success success, Failure failure);
    static void rsaPasswordArrayConvert(const plat::Value& array, std::shared_ptr<VEHSDKDelegate> delegate);

    // Sign-in and token upkeep ---------------------------------------------------
    // Success of the sign-in families receives the profile info {"user_info": the
    // stored VEHUserObject} (empty when no profile is stored); the picture verify
    // code receives {"verify_code": a VEHVerifyCodeObject}.

    /// Signs in with the stored token: validated at the server once per process,
    /// afterwards by the local expiry rule.
    static void loginWithSuccess(Success success, Failure failure);
    static void loginWithDelegate(std::shared_ptr<VEHSDKDelegate> delegate);
    /// Refreshes when the stored token is expired (or three quarters aged), else
    /// succeeds at once on the caller's thread.
    static void validTokenWithSuccess(Success success, Failure failure);
    static void refreshToken(const Text& refreshToken, Success success, Failure failure);
    static void refreshToken(const Text& refreshToken, std::shared_ptr<VEHSDKDelegate> delegate);
    static void loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode,
                                  const Text& solution, Success success, Failure failure);
    static void loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode,
                                  const Text& solution, std::shared_ptr<VEHSDKDelegate> delegate);
    static void loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode, Success success,
                                  Failure failure);
    static void loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode,
                                  std::shared_ptr<VEHSDKDelegate> delegate);
    static void loginWithThirdToken(const Text& thirdToken, const Text& solution, const Text& customSolution,
                                    Success success, Failure failure);
    static void loginWithThirdToken(const Text& thirdToken, const Text& solution, const Text& customSolution,
                                    std::shared_ptr<VEHSDKDelegate> delegate);
    static void loginWithThirdToken(const Text& thirdToken, const Text& solution, Success success, Failure failure);
    static void loginWithThirdToken(const Text& thirdToken, const Text& solution,
                                    std::shared_ptr<VEHSDKDelegate> delegate);
    static void queryUserInfoWithToken(const Text& accessToken, Success success, Failure failure);
    static void queryUserInfoWithToken(const Text& accessToken, std::shared_ptr<VEHSDKDelegate> delegate);
    static void verifycodeWithSuccess(Success success, Failure failure);
    static void verifycode(std::shared_ptr<VEHSDKDelegate> delegate);

    /// A profile filled from a profile answer's "Data".
    static std::shared_ptr<VEHUserObject> userFromData(const plat::Value& data);
    /// A picture verify code filled from a verify-code answer.
    static std::shared_ptr<VEHVerifyCodeObject> verifyCodeFromAnswer(const plat::Value& answer);

    // Registration, SMS codes, checks and password change -------------------------
    // Success of the registrations receives {"token_info": the new user's token};
    // the others receive {"code": "Code", "message": "Message"} as they arrived.

    static void changePassword(const Text& password, const Text& nPassword, const Text& solution, Success success,
                               Failure failure);
    static void changePassword(const Text& password, const Text& nPassword, const Text& solution,
                               std::shared_ptr<VEHSDKDelegate> delegate);
    static void registerWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                   const Text& ipAddress, const Text& solutionCode, Success success, Failure failure);
    static void registerWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                   const Text& ipAddress, const Text& solutionCode,
                                   std::shared_ptr<VEHSDKDelegate> delegate);
    static void getRegisterWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                      const Text& ipAddress, const Text& solutionCode, Success success,
                                      Failure failure);
    static void registerToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                              const plat::Value& picResultType, const Text& isMust, const Text& userName,
                              const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                              Success success, Failure failure);
    static void registerToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                              const plat::Value& picResultType, const Text& isMust, const Text& userName,
                              const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                              std::shared_ptr<VEHSDKDelegate> delegate);
    static void getRegisterToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                                 const plat::Value& picResultType, const Text& isMust, const Text& userName,
                                 const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                                 Success success, Failure failure);
    static void sendMobileVerifyCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                                     const Text& solutionCode, Success success, Failure failure);
    static void sendMobileVerifyCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                                     const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate);
    static void sendSmsCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                            const Text& solutionCode, Success success, Failure failure);
    static void validMobile(const Text& mobile, const Text& solutionCode, Success success, Failure failure);
    static void validMobile(const Text& mobile, const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate);
    static void getvalidMobile(const Text& mobile, const Text& solutionCode, Success success, Failure failure);
    static void validUserName(const Text& userName, const Text& solutionCode, Success success, Failure failure);
    static void validUserName(const Text& userName, const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate);
    static void getvalidUserName(const Text& userName, const Text& solutionCode, Success success, Failure failure);

    /// The date of a service date text "/Date(<milliseconds since 1970>...)/",
    /// whole seconds, never before 2001-01-01 00:00:00 UTC.
    static plat::Date getLongTimeStr(const Text& text);
    /// The service's text for a code (the empty text for codes it does not know).
    static std::string serviceMessage(std::int64_t code);
    /// The password change's time stamp: whole seconds, times 1000 in single precision.
    static std::int64_t passwordTimeStamp(double secondsSince1970);

    // Shared by the network operations -----------------------------------------
    /// The transport for the current debug flag and base URL.
    static std::shared_ptr<WebManager> webManager();
    /// "2002" on the pad idiom, "2001" otherwise.
    static std::string terminalCode();
    static plat::Error makeError(std::int64_t code, const std::string& description);
    /// Blocks that forward to the delegate (held until they have run).
    static std::pair<Success, Failure> forwardingBlocks(std::shared_ptr<VEHSDKDelegate> delegate, VEHResponseType type);
    /// The application-credentials check: an error when neither is set.
    static std::optional<plat::Error> checkAppCredentials();
    /// The network test: an error when the transport cannot reach the network.
    static std::optional<plat::Error> checkNetwork();
    /// The common answer handling: transport errors, a missing body and refusals
    /// go to `failure`; an accepted body to `accepted`.
    static void handleAnswer(const plat::Value& answer, const std::optional<plat::Error>& error, const Failure& failure,
                             const std::function<void(const plat::Value& body)>& accepted);
    /// The "Code" of an answer as an integer (0 when missing).
    static std::int64_t answerCode(const plat::Value& body);
    /// Asks for the server time; failures end in `failure`, else `next` runs.
    static void serverTimeStep(Failure failure, std::function<void()> next);
    /// Fetches and stores the application's token, then runs `next` with it.
    static void appTokenStep(Failure failure, std::function<void(const std::shared_ptr<VEHTokenObject>&)> next);
    /// A token filled from an answer's "Data".
    static std::shared_ptr<VEHTokenObject> tokenFromData(const plat::Value& data);
    static void storeToken(const std::string& name, const std::shared_ptr<VEHTokenObject>& token);
    static void storeUserInfo(const std::shared_ptr<VEHUserObject>& user);

    /// Forgets the shared instance (tests).
    static void resetForTesting();

private:
    static std::shared_ptr<VEHTokenObject> readToken(const std::string& name);

    bool isValid4Server_ = false;
    bool isDebug_ = false;
    Text appID_;
    Text appSecret_;
    Text sessionID_;
    Text baseUrlUserApi_;
    std::shared_ptr<plat::UserDefaults> userDefaults_;
    std::shared_ptr<BDRSACryptor> cryptor_;
    std::shared_ptr<BDRSACryptorKeyPair> keyPair_;
};
