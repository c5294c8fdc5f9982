// Registration, SMS codes, validity checks and the password change of VEHSDK.

#include <cstdlib>
#include <map>

#include "account-client/NSString+Validate.h"
#include "account-client/VEHAnswerValues.h"
#include "account-client/VEHOperationSupport.h"
#include "account-client/VEHSDK.h"
#include "plat/Clock.h"
#include "plat/Format.h"

namespace {

using veh_answer::textValue;
using veh_operation::appCredentials;
using veh_operation::blank;
using veh_operation::missing;
using veh_operation::notBlank;
using veh_operation::passes;

/// Runs `secondStage` with the stored application token when `reuse` and one is
/// stored, else after fetching and storing a new one.
void withApplicationToken(bool reuse, const VEHSDK::Failure& failure, std::function<void()> secondStage) {
    if (reuse) {
        const VEHSDK::Text stored = VEHSDK::appToken();
        if (stored && !stored->empty()) {
            secondStage();
            return;
        }
    }
    VEHSDK::appTokenStep(failure, [secondStage](const std::shared_ptr<VEHTokenObject>&) { secondStage(); });
}

/// The application token a second stage sends, after the network test; nothing
/// (with the failure reported) when it cannot be sent.
VEHSDK::Text applicationTokenToSend(const VEHSDK::Failure& failure) {
    const VEHSDK::Text token = VEHSDK::appToken();
    if (auto error = VEHSDK::checkNetwork()) {
        failure(*error);
        return std::nullopt;
    }
    if (!token) failure(missing("Application token must not be empty."));
    return token;
}

/// The answer of a registration: the new user's token is stored and handed over.
WebManager::Block registrationAnswer(VEHSDK::Success success, VEHSDK::Failure failure) {
    return [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
        VEHSDK::handleAnswer(answer, error, failure, [success, failure](const plat::Value& body) {
            const plat::Value& data = body["Data"];
            if (!data.isDictionary()) {
                failure(VEHSDK::makeError(VEHSDK::kErrorUnknown, VEHSDK::kUnknownText));
                return;
            }
            auto token = VEHSDK::tokenFromData(data);
            VEHSDK::storeToken(VEHSDK::kTokenObjectName, token);
            success(plat::Value(plat::Dictionary{{"token_info", plat::Value(token)}}));
        });
    };
}

/// The answer of the SMS code, the checks and the password change: a refusal
/// without a message takes the service's text for its code; an accepted answer
/// gives {"code", "message"} as they arrived.
WebManager::Block codedAnswer(VEHSDK::Success success, VEHSDK::Failure failure) {
    return [success, failure](const plat::Value& answer, const std::optional<plat::Error>& error) {
        if (!veh_operation::hasBody(answer, error, failure)) return;
        if (const std::int64_t code = VEHSDK::answerCode(answer); code != 0) {
            std::string message = textValue(answer["Message"]).value_or("");
            if (message.empty()) message = VEHSDK::serviceMessage(code);
            failure(VEHSDK::makeError(code, message));
            return;
        }
        plat::Dictionary info;
        if (!answer["Code"].isNil()) info.set("code", answer["Code"]);
        if (!answer["Message"].isNil()) info.set("message", answer["Message"]);
        success(plat::Value(std::move(info)));
    };
}

/// The second stage of the two checks: `value` must not be blank; the request
/// carries it with the application token and the solution code.
using CheckRequest = std::function<void(WebManager&, const std::string& value, const std::string& token,
                                        const std::string& solution, WebManager::Block)>;

void sendCheck(const VEHSDK::Text& value, const char* blankText, const VEHSDK::Text& solutionCode,
               VEHSDK::Success success, VEHSDK::Failure failure, const CheckRequest& send) {
    if (!passes(failure, {notBlank(value, 400001, blankText)})) return;
    const VEHSDK::Text token = applicationTokenToSend(failure);
    if (!token) return;
    if (!solutionCode) {
        failure(missing("Solution must not be nil."));
        return;
    }
    send(*VEHSDK::webManager(), *value, *token, *solutionCode, codedAnswer(std::move(success), std::move(failure)));
}

}  // namespace

// Password change -----------------------------------------------------------------

std::int64_t VEHSDK::passwordTimeStamp(double secondsSince1970) {
    const float seconds = static_cast<float>(static_cast<std::int64_t>(secondsSince1970));
    const float milliseconds = seconds * 1000.0f;
    return static_cast<std::int64_t>(milliseconds);
}

void VEHSDK::changePassword(const Text& password, const Text& nPassword, const Text& solution, Success success,
                            Failure failure) {
    if (!passes(failure, {appCredentials(), notBlank(password, 400001, "old password must not be empty."),
                          notBlank(nPassword, 400005, "new password must not be empty.")})) {
        return;
    }
    const std::int64_t timeStamp = passwordTimeStamp(plat::Clock::now());
    auto sdk = sharedInstance();
    auto encrypt = [&](const std::string& text) {
        auto error = BDError::init();
        return sdk->cryptor()->encrypt(plat::format("%@:%lld", text, static_cast<long long>(timeStamp)),
                                       sdk->keyPair()->publicKey(), error.get());
    };
    const Text oldCipher = encrypt(*password);
    const Text newCipher = encrypt(*nPassword);
    if (auto error = checkNetwork()) {
        failure(*error);
        return;
    }
    const Text access = accessToken();
    if (!access) {
        failure(makeError(0, "There have no valid access token."));
        return;
    }
    if (!oldCipher || !newCipher) {
        failure(makeError(kErrorPasswordEncrypt, kPasswordEncryptText));
        return;
    }
    if (!solution) {
        failure(missing("Solution must not be nil."));
        return;
    }
    webManager()->changePwdWithToken(*access, *oldCipher, *newCipher, *solution,
                                     codedAnswer(std::move(success), std::move(failure)));
}

void VEHSDK::changePassword(const Text& password, const Text& nPassword, const Text& solution,
                            std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeChangePassword);
    changePassword(password, nPassword, solution, std::move(success), std::move(failure));
}

// Registration by mobile ------------------------------------------------------------

void VEHSDK::registerWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                const Text& ipAddress, const Text& solutionCode, Success success, Failure failure) {
    withApplicationToken(true, failure, [=] {
        getRegisterWithMobile(mobile, smsVerifyCode, password, ipAddress, solutionCode, success, failure);
    });
}

void VEHSDK::registerWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                const Text& ipAddress, const Text& solutionCode,
                                std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeRegisterMobile);
    registerWithMobile(mobile, smsVerifyCode, password, ipAddress, solutionCode, std::move(success),
                       std::move(failure));
}

void VEHSDK::getRegisterWithMobile(const Text& mobile, const Text& smsVerifyCode, const Text& password,
                                   const Text& ipAddress, const Text& solutionCode, Success success, Failure failure) {
    if (!passes(failure, {notBlank(mobile, 400001, "mobile must not be empty."),
                          notBlank(smsVerifyCode, 400005, "SmsVerifyCode must not be empty."),
                          notBlank(password, 400005, "password must not be empty.")})) {
        return;
    }
    serverTimeStep(failure, [=] {
        const Text cipher = rsaPasswordConvert(password);
        if (!cipher) {
            failure(makeError(kErrorPasswordEncrypt, kPasswordEncryptText));
            return;
        }
        const Text token = applicationTokenToSend(failure);
        if (!token) return;
        webManager()->registerWithMobile(*mobile, *smsVerifyCode, *cipher, ipAddress, solutionCode, *token,
                                         registrationAnswer(success, failure));
    });
}

// Account registration --------------------------------------------------------------

void VEHSDK::registerToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                           const plat::Value& picResultType, const Text& isMust, const Text& userName,
                           const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                           Success success, Failure failure) {
    withApplicationToken(false, failure, [=] {
        getRegisterToVEH(password, sessionId, verifyCode, picResultType, isMust, userName, idCard, email, ipAddress,
                         solutionCode, success, failure);
    });
}

void VEHSDK::registerToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                           const plat::Value& picResultType, const Text& isMust, const Text& userName,
                           const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                           std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeRegisterUser);
    registerToVEH(password, sessionId, verifyCode, picResultType, isMust, userName, idCard, email, ipAddress,
                  solutionCode, std::move(success), std::move(failure));
}

void VEHSDK::getRegisterToVEH(const Text& password, const Text& sessionId, const Text& verifyCode,
                              const plat::Value& picResultType, const Text& isMust, const Text& userName,
                              const Text& idCard, const Text& email, const Text& ipAddress, const Text& solutionCode,
                              Success success, Failure failure) {
    if (blank(password)) {
        failure(makeError(400001, "password must not be empty."));
        return;
    }
    if (blank(userName) && blank(idCard) && blank(email)) {
        failure(makeError(400005, "Account must not be empty."));
        return;
    }
    serverTimeStep(failure, [=] {
        const Text cipher = rsaPasswordConvert(password);
        if (!cipher) {
            failure(makeError(kErrorPasswordEncrypt, kPasswordEncryptText));
            return;
        }
        const Text token = applicationTokenToSend(failure);
        if (!token) return;
        webManager()->registerWithUser(*cipher, sessionId, verifyCode, picResultType, isMust, userName, idCard, email,
                                       ipAddress, solutionCode, *token, registrationAnswer(success, failure));
    });
}

// SMS code ------------------------------------------------------------------------------

void VEHSDK::sendMobileVerifyCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                                  const Text& solutionCode, Success success, Failure failure) {
    withApplicationToken(true, failure,
                         [=] { sendSmsCode(mobile, smsType, ipAddress, solutionCode, success, failure); });
}

void VEHSDK::sendMobileVerifyCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                                  const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeSmsCode);
    sendMobileVerifyCode(mobile, smsType, ipAddress, solutionCode, std::move(success), std::move(failure));
}

void VEHSDK::sendSmsCode(const Text& mobile, const plat::Value& smsType, const Text& ipAddress,
                         const Text& solutionCode, Success success, Failure failure) {
    if (blank(mobile)) {
        failure(makeError(400001, "mobile must not be empty."));
        return;
    }
    if (smsType.isNil()) {
        failure(makeError(400005, "SMSType must not be empty."));
        return;
    }
    const Text token = applicationTokenToSend(failure);
    if (!token) return;
    webManager()->sendSmsVerifyCode(*mobile, smsType, ipAddress, solutionCode, *token,
                                    codedAnswer(std::move(success), std::move(failure)));
}

// Checks ---------------------------------------------------------------------------------

void VEHSDK::validMobile(const Text& mobile, const Text& solutionCode, Success success, Failure failure) {
    withApplicationToken(false, failure, [=] { getvalidMobile(mobile, solutionCode, success, failure); });
}

void VEHSDK::validMobile(const Text& mobile, const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeValidMobile);
    validMobile(mobile, solutionCode, std::move(success), std::move(failure));
}

void VEHSDK::getvalidMobile(const Text& mobile, const Text& solutionCode, Success success, Failure failure) {
    sendCheck(mobile, "mobile must not be empty.", solutionCode, std::move(success), std::move(failure),
              [](WebManager& web, const std::string& value, const std::string& token, const std::string& solution,
                 WebManager::Block block) { web.validMobile(value, token, solution, std::move(block)); });
}

void VEHSDK::validUserName(const Text& userName, const Text& solutionCode, Success success, Failure failure) {
    withApplicationToken(false, failure, [=] { getvalidUserName(userName, solutionCode, success, failure); });
}

void VEHSDK::validUserName(const Text& userName, const Text& solutionCode, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeValidUserName);
    validUserName(userName, solutionCode, std::move(success), std::move(failure));
}

void VEHSDK::getvalidUserName(const Text& userName, const Text& solutionCode, Success success, Failure failure) {
    sendCheck(userName, "userName must not be empty.", solutionCode, std::move(success), std::move(failure),
              [](WebManager& web, const std::string& value, const std::string& token, const std::string& solution,
                 WebManager::Block block) { web.validUserName(value, token, solution, std::move(block)); });
}

// Dates and service texts ------------------------------------------------------------------

plat::Date VEHSDK::getLongTimeStr(const Text& text) {
    std::string inner;
    if (text) {
        const auto open = text->find('(');
        if (open != std::string::npos) {
            const std::string rest = text->substr(open + 1);
            const auto close = rest.find(')');
            if (close != std::string::npos) inner = rest.substr(0, close);
        }
    }
    const long long milliseconds = std::strtoll(inner.c_str(), nullptr, 10);
    long long seconds = milliseconds / 1000 - 978307200LL;
    if (seconds < 0) seconds = 0;
    return plat::Date::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(seconds));
}

std::string VEHSDK::serviceMessage(std::int64_t code) {
    static const std::map<std::string, std::string> kMessages{
        {"0", "成功"},
        {"400", "非法的应用ID或者密钥"},
        {"400001", "用户名不能为空"},
        {"400002", "邮箱不能为空"},
        {"400003", "手机号不能为空"},
        {"400004", "身份证号不能为空"},
        {"400005", "密码不能为空"},
        {"400006", "帐号不能为空"},
        {"400007", "帐号或密码错误"},
        {"400008", "帐号方案代码不能为空"},
        {"400010", "至少要有一种合法的登录方式"},
        {"400011", "无效的用户名"},
        {"400012", "无效的邮箱格式"},
        {"400013", "无效的手机号格式"},
        {"400014", "无效的身份证号格式"},
        {"400015", "无效的自定义帐号方案编码格式"},
        {"400021", "用户名长度限6-20个半角字符"},
        {"400022", "邮箱长度限30个半角字符内"},
        {"400023", "手机号应为11个字符"},
        {"400024", "身份证号长度应为18个数字"},
        {"400026", "姓名应为2~20个字符"},
        {"400027", "密码应为6~20个字符"},
        {"400028", "帐号系统简称最大为10个字符"},
        {"400029", "无效的自定义帐号名称"},
        {"400030", "无效的自定义账号密码长度"},
        {"400031", "用户名已经被使用"},
        {"400032", "邮箱已经被使用"},
        {"400033", "手机号已经被使用"},
        {"400034", "身份证号已经被使用"},
        {"400035", "帐号已经被使用"},
        {"400036", "自定义帐号编码已经被使用"},
        {"400037", "自定义帐号名称已经被使用"},
        {"400040", "无效第三方Token"},
        {"400041", "无效的验证码"},
        {"400042", "密码错误"},
        {"400050", "超出手机验证码发送次数"},
        {"400051", "用户没有设置手机找回密码功能"},
        {"400052", "用户没有设置邮箱找回密码功能"},
        {"400053", "登录邮箱已激活"},
        {"400054", "密保邮箱已激活"},
        {"400055", "用户没有登录邮箱"},
        {"400056", "尝试次数过多"},
        {"400117", "无效的用户"},
        {"400118", "手机验证码已经发送，请注意查收"},
        {"400120", "帐号方案不存在"},
        {"400121", "帐号方案不可用"},
        {"400122", "非第三方帐号方案"},
        {"400123", "非自定义帐号方案"},
        {"400124", "不允许自定义帐号方案注册"},
        {"400125", "非密码验证类的账号方案"},
        {"400126", "Xef账号方案类型错误，实际错误消息内容由XEF定义"},
        {"400130", "该帐号已被禁止登录，请联系客服处理"},
        {"400131", "该帐号已被冻结登录，请联系客服处理"},
        {"400150", "无账号唯一标识信息"},
        {"400151", "无效的recovertoken"},
        {"400152", "身份证号与recovertoken所对应的用户信息不一致"},
        {"400153", "密码编码算法与服务器的不一致"},
        {"400154", "您的密保邮箱（或登录邮箱）已不存在，请重新申请"},
        {"400157", "您的账号没有设置保密邮箱、手机，暂时不能修改密码"},
        {"400160", "新旧密码不能一致"},
        {"400998", "系统接口异常"},
        {"400999", "无效的参数值"},
    };
    auto found = kMessages.find(std::to_string(code));
    return found == kMessages.end() ? std::string() : found->second;
}
