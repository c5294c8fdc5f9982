// Sign-in and token upkeep of VEHSDK: login with the stored token, the token
// check, refresh, password and third-token logins, the profile query and the
// picture verify code.

#include "account-client/NSString+Validate.h"
#include "account-client/VEHAnswerValues.h"
#include "account-client/VEHOperationSupport.h"
#include "account-client/VEHSDK.h"

namespace {

using veh_answer::booleanValue;
using veh_answer::integerValue;
using veh_answer::pictureValue;
using veh_answer::textValue;
using veh_operation::appCredentials;
using veh_operation::missing;
using veh_operation::network;
using veh_operation::notBlank;
using veh_operation::passes;

constexpr const char* kNoAccessTokenText = "There have no valid access token.";
constexpr const char* kVerifyCodeImageKey = "verifyCodeImg";

/// The profile info of the stored profile (empty when none is stored).
plat::Value storedProfileInfo() {
    plat::Dictionary info;
    if (auto user = VEHSDK::userInfo()) info.set("user_info", plat::Value(user));
    return plat::Value(std::move(info));
}

/// Both application credentials, or nothing when a request cannot carry them.
std::optional<std::pair<std::string, std::string>> credentials() {
    auto sdk = VEHSDK::sharedInstance();
    if (!sdk->appID() || !sdk->appSecret()) return std::nullopt;
    return std::pair{*sdk->appID(), *sdk->appSecret()};
}

/// The stored token's refresh token, or nothing.
VEHSDK::Text storedRefreshToken() {
    auto token = VEHSDK::vehTokenObj();
    return token ? token->refreshToken() : std::nullopt;
}

/// The answer of a password or third-token login.
WebManager::Block loginAnswer(VEHSDK::Success success, VEHSDK::Failure failure) {
    return [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
        if (!veh_operation::hasBody(answer, error, failure)) return;
        if (const std::int64_t code = VEHSDK::answerCode(answer); code != 0) {
            const plat::Value& message = answer["Message"];
            plat::Dictionary userInfo{
                {plat::kLocalizedDescriptionKey, plat::Value(message.isString() ? message.asString() : std::string())}};
            const plat::Value& data = answer["Data"];
            if (data.isDictionary() && booleanValue(data["HasCode"])) {
                auto picture = pictureValue(data["Image"]);
                userInfo.set(kVerifyCodeImageKey, picture ? plat::Value(picture) : plat::Value::null());
                VEHSDK::sharedInstance()->setSessionID(textValue(data["SessionId"]));
            } else if (!data.isNull()) {
                userInfo.set(kVerifyCodeImageKey, plat::Value::null());
            }
            failure(plat::Error(kVEHSDKErrorDomain, code, std::move(userInfo)));
            return;
        }
        const plat::Value& data = answer["Data"];
        if (!data.isDictionary()) {
            failure(VEHSDK::makeError(VEHSDK::kErrorUnknown, VEHSDK::kUnknownText));
            return;
        }
        VEHSDK::sharedInstance()->setSessionID(std::string());
        auto token = VEHSDK::tokenFromData(data);
        VEHSDK::storeToken(VEHSDK::kTokenObjectName, token);
        VEHSDK::queryUserInfoWithToken(token->accessToken(), success, failure);
    };
}

}  // namespace

void VEHSDK::loginWithSuccess(Success success, Failure failure) {
    const Text access = accessToken();
    if (!access) {
        failure(makeError(0, kNoAccessTokenText));
        return;
    }
    auto sdk = sharedInstance();
    if (sdk->isValid4Server()) {
        validTokenWithSuccess(std::move(success), std::move(failure));
        return;
    }
    if (auto error = checkNetwork()) {
        failure(*error);
        return;
    }
    sdk->setIsValid4Server(true);
    webManager()->validToken(*access,
                             [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
                                 if (error) {
                                     sharedInstance()->setIsValid4Server(false);
                                     failure(*error);
                                     return;
                                 }
                                 handleAnswer(answer, error, failure, [success, failure](const plat::Value& body) {
                                     const plat::Value& data = body["Data"];
                                     if (data.isDictionary()) {
                                         storeToken(kTokenObjectName, tokenFromData(data));
                                         success(storedProfileInfo());
                                     } else {
                                         refreshToken(storedRefreshToken(), success, failure);
                                     }
                                 });
                             });
}

void VEHSDK::loginWithDelegate(std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeLogin);
    loginWithSuccess(std::move(success), std::move(failure));
}

void VEHSDK::validTokenWithSuccess(Success success, Failure failure) {
    if (accessTokenHasExpire()) {
        refreshToken(storedRefreshToken(), std::move(success), std::move(failure));
        return;
    }
    success(storedProfileInfo());
}

void VEHSDK::refreshToken(const Text& refreshToken, Success success, Failure failure) {
    if (!refreshToken) {
        failure(missing("Refresh token must not be empty."));
        return;
    }
    auto ids = credentials();
    if (!ids) {
        failure(missing(kClientInvalidText));
        return;
    }
    webManager()->refreshToken(*refreshToken, "refresh_token", "token", terminalCode(), ids->first, ids->second,
                               [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
                                   handleAnswer(answer, error, failure, [success, failure](const plat::Value& body) {
                                       const plat::Value& data = body["Data"];
                                       if (!data.isDictionary()) {
                                           failure(makeError(kErrorUnknown, kUnknownText));
                                           return;
                                       }
                                       auto token = tokenFromData(data);
                                       storeToken(kTokenObjectName, token);
                                       queryUserInfoWithToken(token->accessToken(), success, failure);
                                   });
                               });
}

void VEHSDK::refreshToken(const Text& refreshToken, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeLogin);
    VEHSDK::refreshToken(refreshToken, std::move(success), std::move(failure));
}

void VEHSDK::loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode, const Text& solution,
                               Success success, Failure failure) {
    if (!passes(failure, {appCredentials(), notBlank(userName, 400001, "Username must not be empty."),
                          notBlank(password, 400005, "Password must not be empty.")})) {
        return;
    }
    serverTimeStep(failure, [userName, password, verifyCode, solution, success, failure] {
        const Text cipher = rsaPasswordConvert(password);
        if (!cipher) {
            failure(makeError(kErrorPasswordEncrypt, kPasswordEncryptText));
            return;
        }
        if (auto error = checkNetwork()) {
            failure(*error);
            return;
        }
        auto ids = credentials();
        if (!ids) {
            failure(missing(kClientInvalidText));
            return;
        }
        const Text sessionID = sharedInstance()->sessionID();
        if (verifyCode && isNotBlank(*verifyCode) && !sessionID) {
            failure(missing("Session id must not be empty."));
            return;
        }
        webManager()->loginWithUsername(*userName, *cipher, verifyCode, solution, sessionID, "password", "token",
                                        terminalCode(), ids->first, ids->second, loginAnswer(success, failure));
    });
}

void VEHSDK::loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode, const Text& solution,
                               std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeLogin);
    loginWithUserName(userName, password, verifyCode, solution, std::move(success), std::move(failure));
}

void VEHSDK::loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode, Success success,
                               Failure failure) {
    loginWithUserName(userName, password, verifyCode, Text(), std::move(success), std::move(failure));
}

void VEHSDK::loginWithUserName(const Text& userName, const Text& password, const Text& verifyCode,
                               std::shared_ptr<VEHSDKDelegate> delegate) {
    loginWithUserName(userName, password, verifyCode, Text(), std::move(delegate));
}

void VEHSDK::loginWithThirdToken(const Text& thirdToken, const Text& solution, const Text& customSolution,
                                 Success success, Failure failure) {
    if (!passes(failure, {appCredentials(), notBlank(thirdToken, 400040, "Third token must not be empty."),
                          notBlank(solution, 400120, "Solution must not be empty."), network()})) {
        return;
    }
    auto ids = credentials();
    if (!ids) {
        failure(missing(kClientInvalidText));
        return;
    }
    webManager()->loginWithThirdToken(*thirdToken, *solution, customSolution, "thirdtoken", "token", terminalCode(),
                                      ids->first, ids->second, loginAnswer(std::move(success), std::move(failure)));
}

void VEHSDK::loginWithThirdToken(const Text& thirdToken, const Text& solution, const Text& customSolution,
                                 std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeLogin);
    loginWithThirdToken(thirdToken, solution, customSolution, std::move(success), std::move(failure));
}

void VEHSDK::loginWithThirdToken(const Text& thirdToken, const Text& solution, Success success, Failure failure) {
    loginWithThirdToken(thirdToken, solution, Text(), std::move(success), std::move(failure));
}

void VEHSDK::loginWithThirdToken(const Text& thirdToken, const Text& solution,
                                 std::shared_ptr<VEHSDKDelegate> delegate) {
    loginWithThirdToken(thirdToken, solution, Text(), std::move(delegate));
}

std::shared_ptr<VEHUserObject> VEHSDK::userFromData(const plat::Value& data) {
    auto user = std::make_shared<VEHUserObject>();
    user->setUserID(integerValue(data["UserId"]));
    user->setAvatarObjectID(integerValue(data["avatarObjectID"]));
    user->setAvatarURL(textValue(data["AvatarUrl"]));
    user->setHasPassword(booleanValue(data["HasPassword"]));
    user->setUserName(retString(data["UserName"]));
    user->setEmail(retString(data["Email"]));
    user->setMobile(retString(data["Mobile"]));
    user->setIdCard(retString(data["IDCard"]));
    user->setSecurityEmail(retString(data["SecurityEmail"]));
    user->setSecurityMobile(retString(data["SecurityMobile"]));
    user->setIsVerifyLoginEmail(booleanValue(data["IsVerifyLoginEmail"]));
    user->setSecurityEmailIsVerify(booleanValue(data["SecurityEmailIsVerify"]));
    if (data["AccountList"].isArray()) user->setAccountList(data["AccountList"]);
    user->setIsCanModifyPwd(booleanValue(data["IsCanModifyPwd"]));
    return user;
}

void VEHSDK::queryUserInfoWithToken(const Text& accessToken, Success success, Failure failure) {
    if (!accessToken) {
        failure(missing("Access token must not be empty."));
        return;
    }
    webManager()->userInfoWithToken(
        *accessToken, [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
            handleAnswer(answer, error, failure, [success, failure](const plat::Value& body) {
                const plat::Value& data = body["Data"];
                if (!data.isDictionary()) {
                    failure(makeError(kErrorUnknown, kUnknownText));
                    return;
                }
                auto user = userFromData(data);
                storeUserInfo(user);
                success(plat::Value(plat::Dictionary{{"user_info", plat::Value(user)}}));
            });
        });
}

void VEHSDK::queryUserInfoWithToken(const Text& accessToken, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeLogin);
    queryUserInfoWithToken(accessToken, std::move(success), std::move(failure));
}

std::shared_ptr<VEHVerifyCodeObject> VEHSDK::verifyCodeFromAnswer(const plat::Value& answer) {
    const plat::Value& data = answer["Data"];
    auto code = std::make_shared<VEHVerifyCodeObject>();
    code->setStatusCode(0);
    code->setMessage(textValue(answer["Message"]));
    code->setHasCode(booleanValue(data["HasCode"]));
    code->setSessionID(textValue(data["SessionId"]));
    code->setVerifyCodeImage(pictureValue(data["Image"]));
    return code;
}

void VEHSDK::verifycodeWithSuccess(Success success, Failure failure) {
    const Text appID = sharedInstance()->appID();
    if (!appID) {
        failure(makeError(kErrorClientInvalid, "Client id invalid."));
        return;
    }
    if (auto error = checkNetwork()) {
        failure(*error);
        return;
    }
    webManager()->verifyCodeWithAppID(
        *appID, [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
            handleAnswer(answer, error, failure, [success, failure](const plat::Value& body) {
                if (!body["Data"].isDictionary()) {
                    failure(makeError(kErrorUnknown, kUnknownText));
                    return;
                }
                auto code = verifyCodeFromAnswer(body);
                if (code->sessionID() && isNotBlank(*code->sessionID())) {
                    sharedInstance()->setSessionID(code->sessionID());
                }
                success(plat::Value(plat::Dictionary{{"verify_code", plat::Value(code)}}));
            });
        });
}

void VEHSDK::verifycode(std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeVerifyCode);
    verifycodeWithSuccess(std::move(success), std::move(failure));
}
