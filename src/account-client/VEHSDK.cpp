#include "account-client/VEHSDK.h"

#include <cstdlib>
#include <mutex>

#include "account-client/NSString+Validate.h"
#include "account-client/VEHAnswerValues.h"
#include "account-client/VEHSettings.h"
#include "plat/Clock.h"
#include "plat/Device.h"
#include "plat/Keychain.h"
#include "plat/QueryString.h"
#include "plat/StringUtils.h"

namespace {

using veh_answer::integerValue;
using veh_answer::textValue;

struct SharedInstance {
    std::mutex mutex;
    std::shared_ptr<VEHSDK> instance;
};

SharedInstance& sharedState() {
    static SharedInstance state;
    return state;
}

}  // namespace

std::shared_ptr<VEHSDK> VEHSDK::sharedInstance() {
    auto& state = sharedState();
    std::lock_guard lock(state.mutex);
    if (!state.instance) {
        auto instance = std::make_shared<VEHSDK>();
        instance->userDefaults_ = plat::UserDefaults::standard();
        instance->cryptor_ = std::make_shared<BDRSACryptor>();
        instance->keyPair_ = BDRSACryptorKeyPair::initWithPublicKey(VEHSettings::accountPublicKeyPEM(),
                                                                    VEHSettings::clientPrivateKeyPEM());
        state.instance = std::move(instance);
    }
    return state.instance;
}

void VEHSDK::resetForTesting() {
    auto& state = sharedState();
    std::lock_guard lock(state.mutex);
    state.instance.reset();
}

void VEHSDK::registerAppID(const Text& appID, const Text& appSecret, bool debug) {
    auto sdk = sharedInstance();
    sdk->setAppID(appID);
    sdk->setAppSecret(appSecret);
    sdk->setIsDebug(debug);
    sdk->setBaseUrlUserApi(debug ? VEHSettings::userApiBaseTest() : VEHSettings::userApiBaseRelease());
}

void VEHSDK::setUserApiBaseUrl(const Text& url) {
    if (!url || plat::utf16Length(*url) < 5) return;
    auto sdk = sharedInstance();
    sdk->setBaseUrlUserApi(url);
    WebManager::sharedManager(sdk->isDebug(), *url);
}

std::shared_ptr<WebManager> VEHSDK::webManager() {
    auto sdk = sharedInstance();
    return WebManager::sharedManager(sdk->isDebug(), sdk->baseUrlUserApi().value_or(""));
}

std::string VEHSDK::terminalCode() {
    return plat::Device::userInterfaceIdiom() == plat::UserInterfaceIdiom::Pad ? "2002" : "2001";
}

plat::Error VEHSDK::makeError(std::int64_t code, const std::string& description) {
    // The description is kept also when it is empty (a refusal without a message).
    return plat::Error(kVEHSDKErrorDomain, code,
                       plat::Dictionary{{plat::kLocalizedDescriptionKey, plat::Value(description)}});
}

// Stored state -----------------------------------------------------------------

std::shared_ptr<VEHTokenObject> VEHSDK::readToken(const std::string& name) {
    auto keychain = plat::Keychain::shared();
    const std::string service = VEHSettings::keychainService();
    auto stored = keychain->read(service, name);
    if (stored) return VEHTokenObject::unarchive(std::string(stored->begin(), stored->end()));
    if (stored.error().code() != plat::Keychain::kItemNotFound) return nullptr;

    // A token an earlier release kept in the user defaults moves to the keychain.
    auto defaults = sharedInstance()->userDefaults();
    const plat::Data old = defaults->dataForKey(name);
    if (old.empty()) return nullptr;
    auto token = VEHTokenObject::unarchive(std::string(old.begin(), old.end()));
    if (!token) return nullptr;
    if (keychain->set(service, name, old)) {
        (void)defaults->removeObjectForKey(name);
        (void)defaults->synchronize();
    }
    return token;
}

void VEHSDK::storeToken(const std::string& name, const std::shared_ptr<VEHTokenObject>& token) {
    if (!token) return;
    auto archive = token->archivedData();
    if (!archive) return;
    (void)plat::Keychain::shared()->set(VEHSettings::keychainService(), name,
                                        plat::Data(archive->begin(), archive->end()));
}

void VEHSDK::storeUserInfo(const std::shared_ptr<VEHUserObject>& user) {
    if (!user) return;
    auto archive = user->archivedData();
    if (!archive) return;
    auto defaults = sharedInstance()->userDefaults();
    (void)defaults->setObject(plat::Value(plat::Data(archive->begin(), archive->end())), kUserObjectName);
    (void)defaults->synchronize();
}

std::shared_ptr<VEHTokenObject> VEHSDK::vehTokenObj() { return readToken(kTokenObjectName); }

std::shared_ptr<VEHTokenObject> VEHSDK::appTokenObj() { return readToken(kAppTokenObjectName); }

VEHSDK::Text VEHSDK::accessToken() {
    auto token = vehTokenObj();
    return token ? token->accessToken() : std::nullopt;
}

VEHSDK::Text VEHSDK::appToken() {
    auto token = appTokenObj();
    return token ? token->accessToken() : std::nullopt;
}

std::shared_ptr<VEHUserObject> VEHSDK::userInfo() {
    const plat::Data stored = sharedInstance()->userDefaults()->dataForKey(kUserObjectName);
    if (stored.empty()) return nullptr;
    return VEHUserObject::unarchive(std::string(stored.begin(), stored.end()));
}

bool VEHSDK::accessTokenHasExpire() {
    auto token = vehTokenObj();
    if (!token) return true;
    const auto now = static_cast<std::int64_t>(plat::Clock::now());
    if (now >= token->createTimestamp() + token->expireIn()) return true;
    const float passed = static_cast<float>(now - token->createTimestamp());
    const float lifetime = static_cast<float>(token->expireIn());
    return passed / lifetime >= 0.75f;
}

void VEHSDK::removeAccesstoken() {
    (void)plat::Keychain::shared()->remove(VEHSettings::keychainService(), kTokenObjectName);
}

void VEHSDK::removeUserInfo() {
    auto defaults = sharedInstance()->userDefaults();
    (void)defaults->removeObjectForKey(kUserObjectName);
    (void)defaults->synchronize();
}

std::string VEHSDK::retString(const plat::Value& value) {
    if (value.isString()) return isNotBlank(value.stringView()) ? value.asString() : std::string();
    if (value.isNumber()) return plat::queryTextForm(value);
    return {};
}

std::shared_ptr<VEHTokenObject> VEHSDK::tokenFromData(const plat::Value& data) {
    auto token = std::make_shared<VEHTokenObject>();
    token->setClientID(integerValue(data["client_id"]));
    token->setAccessToken(textValue(data["access_token"]));
    token->setRefreshToken(textValue(data["refresh_token"]));
    token->setExpireIn(integerValue(data["expire_in"]));
    token->setCreateTimestamp(integerValue(data["create_timestamp"]));
    token->setUserID(integerValue(data["user_id"]));
    return token;
}

// RSA ------------------------------------------------------------------------------

VEHSDK::Text VEHSDK::rsaPasswordConvert(const Text& text) {
    auto sdk = sharedInstance();
    auto error = BDError::init();
    return sdk->cryptor()->encrypt(text, sdk->keyPair()->publicKey(), error.get());
}

VEHSDK::Text VEHSDK::rsaDecrept(const Text& text) {
    auto sdk = sharedInstance();
    auto error = BDError::init();
    return sdk->cryptor()->decrypt(text, sdk->keyPair()->privateKey(), error.get());
}

void VEHSDK::rsaPasswordArrayConvert(const plat::Value& array, Success success, Failure failure) {
    if (auto error = checkNetwork()) {
        failure(*error);
        return;
    }
    serverTimeStep(failure, [array, success, failure] {
        if (!array.isArray()) {
            failure(makeError(kErrorPasswordNil, kPasswordNilText));
            return;
        }
        plat::Dictionary converted;
        for (const auto& text : array.asArray()) {
            Text cipher = text.isString() ? rsaPasswordConvert(text.asString()) : std::nullopt;
            if (!cipher) {
                failure(makeError(kErrorPasswordEncrypt, kPasswordEncryptText));
                return;
            }
            converted.set(text.asString(), plat::Value(*cipher));
        }
        success(plat::Value(std::move(converted)));
    });
}

void VEHSDK::rsaPasswordArrayConvert(const plat::Value& array, std::shared_ptr<VEHSDKDelegate> delegate) {
    auto [success, failure] = forwardingBlocks(std::move(delegate), VEHResponseTypeRsaConvert);
    rsaPasswordArrayConvert(array, std::move(success), std::move(failure));
}

// The pattern of the network operations ----------------------------------------

std::pair<VEHSDK::Success, VEHSDK::Failure> VEHSDK::forwardingBlocks(std::shared_ptr<VEHSDKDelegate> delegate,
                                                                     VEHResponseType type) {
    Success success = [delegate, type](const plat::Value& info) {
        if (delegate && delegate->implementsDidReceiveSuccess())
            delegate->didReceiveSuccessWithResponseType(type, info);
    };
    Failure failure = [delegate, type](const plat::Error& error) {
        if (delegate && delegate->implementsDidReceiveFail()) delegate->didReceiveFailWithResponseType(type, error);
    };
    return {std::move(success), std::move(failure)};
}

std::optional<plat::Error> VEHSDK::checkAppCredentials() {
    auto sdk = sharedInstance();
    if (!sdk->appID() && !sdk->appSecret()) return makeError(kErrorClientInvalid, kClientInvalidText);
    return std::nullopt;
}

std::optional<plat::Error> VEHSDK::checkNetwork() {
    if (!webManager()->isConn()) return makeError(kErrorConnection, kConnectionText);
    return std::nullopt;
}

std::int64_t VEHSDK::answerCode(const plat::Value& body) { return integerValue(body["Code"]); }

void VEHSDK::handleAnswer(const plat::Value& answer, const std::optional<plat::Error>& error, const Failure& failure,
                          const std::function<void(const plat::Value& body)>& accepted) {
    if (error) {
        failure(*error);
        return;
    }
    if (answer.isNilOrNull()) {
        failure(makeError(kErrorUnknown, kUnknownText));
        return;
    }
    const std::int64_t code = answerCode(answer);
    if (code != 0) {
        const plat::Value& message = answer["Message"];
        failure(makeError(code, message.isString() ? message.asString() : std::string()));
        return;
    }
    accepted(answer);
}

void VEHSDK::serverTimeStep(Failure failure, std::function<void()> next) {
    webManager()->getServerTime([failure, next](const plat::Value& answer, const std::optional<plat::Error>& error) {
        if (error) {
            failure(*error);
        } else if (answer.isNilOrNull()) {
            failure(makeError(kErrorUnknown, kUnknownText));
        } else if (const std::int64_t code = answerCode(answer); code != 0) {
            failure(makeError(code, kUnknownText));
        } else {
            next();
        }
    });
}

void VEHSDK::appTokenStep(Failure failure, std::function<void(const std::shared_ptr<VEHTokenObject>&)> next) {
    if (auto error = checkAppCredentials()) {
        failure(*error);
        return;
    }
    if (auto error = checkNetwork()) {
        failure(*error);
        return;
    }
    auto sdk = sharedInstance();
    if (!sdk->appID() || !sdk->appSecret()) {
        failure(makeError(kErrorMissingValue, kClientInvalidText));
        return;
    }
    webManager()->getAppAccessToken(
        "client_credentials", "token", *sdk->appID(), *sdk->appSecret(), terminalCode(),
        [failure, next](const plat::Value& answer, const std::optional<plat::Error>& error) {
            handleAnswer(answer, error, failure, [next](const plat::Value& body) {
                auto token = tokenFromData(body["Data"]);
                storeToken(kAppTokenObjectName, token);
                next(token);
            });
        });
}
