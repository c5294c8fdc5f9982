#include "account-client/WebManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "MUPFoundationProfiler/MUPLog.h"
#include "account-client/NSString+Validate.h"
#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/JSONResponseSerializer.h"
#include "plat/DispatchQueue.h"
#include "plat/Screen.h"
#include "plat/StringUtils.h"
#include "plat/URLAddress.h"

namespace {

struct Shared {
    std::mutex mutex;
    std::shared_ptr<WebManager> manager;
    std::optional<plat::ReachabilityStatus> reachability;
    std::set<std::string> contentTypes{"application/json", "text/json", "text/javascript"};
};

Shared& shared() {
    static Shared instance;
    return instance;
}

void put(plat::Dictionary& params, const char* key, const std::string& value) { params.set(key, plat::Value(value)); }

void putIfNotBlank(plat::Dictionary& params, const char* key, const WebManager::Text& value) {
    if (value && isNotBlank(*value)) put(params, key, *value);
}

void putIfNotEmpty(plat::Dictionary& params, const char* key, const WebManager::Text& value) {
    if (value && !value->empty()) put(params, key, *value);
}

}  // namespace

WebManager::WebManager(const std::string& baseURL) : plat::HTTPRequestOperationManager(baseURL) {}

std::shared_ptr<WebManager> WebManager::initWithBaseURL(const std::string& baseURL) {
    std::shared_ptr<WebManager> manager(new WebManager(baseURL));
    auto serializer = plat::HTTPRequestSerializer::serializer();
    serializer->setTimeoutInterval(kTimeoutInterval);
    serializer->setAppendsEmptyQuery(true);
    serializer->setValueForHTTPHeaderField(acceptLanguageHeader(), "Accept-Language");
    serializer->setValueForHTTPHeaderField(userAgentHeader(), "User-Agent");
    manager->setRequestSerializer(serializer);
    manager->operationQueue()->setMaxConcurrentOperationCount(
        plat::OperationQueue::kDefaultMaxConcurrentOperationCount);
    return manager;
}

std::shared_ptr<WebManager> WebManager::sharedManager(bool, const std::string& baseUrl) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.manager) s.manager = initWithBaseURL(baseUrl);
    return s.manager;
}

void WebManager::resetForTesting() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (s.manager) s.manager->operationQueue()->cancelAllOperations();
    s.manager.reset();
}

void WebManager::setReachabilityStatusForTesting(std::optional<plat::ReachabilityStatus> status) {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    s.reachability = status;
}

bool WebManager::isConn() const {
    std::optional<plat::ReachabilityStatus> status;
    {
        auto& s = shared();
        std::lock_guard lock(s.mutex);
        status = s.reachability;
    }
    const plat::ReachabilityStatus now = status ? *status : plat::NetworkReachability::currentInterfaceStatus();
    // The local Wi-Fi network first, then any route to the internet.
    if (now == plat::ReachabilityStatus::ReachableViaWiFi) return true;
    return now == plat::ReachabilityStatus::ReachableViaWWAN;
}

std::set<std::string> WebManager::acceptableJSONContentTypes() {
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    return s.contentTypes;
}

std::string WebManager::acceptLanguageHeader() {
    std::string header;
    std::size_t index = 0;
    for (const auto& language : plat::Bundle::preferredLanguages()) {
        const float q = 1.0f - static_cast<float>(index) * 0.1f;
        char quality[32];
        std::snprintf(quality, sizeof quality, "%0.1g", static_cast<double>(q));
        if (index > 0) header += ", ";
        header += language + ";q=" + quality;
        ++index;
        if (q <= 0.5f) break;
    }
    return header;
}

std::string WebManager::userAgentHeader() {
    auto bundle = plat::Bundle::mainBundle();
    char scale[32];
    std::snprintf(scale, sizeof scale, "%0.2f", plat::Screen::mainScreen()->scale());
    std::string agent = "zelvo_" + bundle->bundleIdentifier() + "/" +
                        bundle->objectForInfoDictionaryKey("CFBundleVersion").asString() + " (" +
                        plat::Device::model() + "; iOS " + plat::Device::systemVersion() + "; Scale/" + scale + ")";
    const bool ascii =
        std::all_of(agent.begin(), agent.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? agent : plat::transliterate(agent, "Any-Latin; Latin-ASCII");
}

plat::URLRequest WebManager::requestWithMethod(const std::string& method, const std::string& path,
                                               const plat::Value& parameters) {
    plat::URLRequest request = plat::HTTPRequestOperationManager::requestWithMethod(method, path, parameters);
    if (!parameters.isNil() && !requestSerializer()->HTTPMethodsEncodingParametersInURI().count(method)) {
        request.setValueForHTTPHeaderField("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    }
    request.setTimeoutInterval(kTimeoutInterval);
    return request;
}

std::shared_ptr<plat::HTTPRequestOperation> WebManager::makeOperation(const plat::URLRequest& request) {
    std::set<std::string> types;
    {
        auto& s = shared();
        std::lock_guard lock(s.mutex);
        s.contentTypes.insert("text/plain");
        s.contentTypes.insert("text/html");
        types = s.contentTypes;
    }
    auto reader = plat::JSONResponseSerializer::serializer();
    reader->setAcceptableContentTypes(std::move(types));
    setResponseSerializer(reader);
    return plat::HTTPRequestOperationManager::makeOperation(request);
}

void WebManager::send(const std::string& method, const std::string& path, const plat::Value& params, Block block) {
    auto shared = std::make_shared<Block>(std::move(block));
    request(
        method, path, params,
        [shared](const std::shared_ptr<plat::HTTPRequestOperation>&, const plat::Value& answer) {
            if (*shared) (*shared)(answer, std::nullopt);
        },
        [shared](const std::shared_ptr<plat::HTTPRequestOperation>&, const plat::Error& error) {
            if (*shared) (*shared)(plat::Value(), error);
        });
}

void WebManager::request4PostAction(const std::string& path, const plat::Value& params, Block block) {
    MUPLogDebug("%@%@", baseURL().value_or(""), path);
    send("POST", path, params, std::move(block));
}

void WebManager::request4GetAction(const std::string& path, const plat::Value& params, Block block) {
    send("GET", path, params, std::move(block));
}

void WebManager::cancelAllHttpOperations() { operationQueue()->cancelAllOperations(); }

void WebManager::cancelHttpOperationWithPath(const std::string& path) {
    auto address = plat::URLAddress::parse(absoluteURLString(path));
    const std::string resolved = address ? address->path : path;
    cancelAllHTTPOperationsWithMethod("POST", resolved);
    cancelAllHTTPOperationsWithMethod("GET", resolved);
}

void WebManager::loginWithUsername(const std::string& username, const std::string& password, const Text& verifyCode,
                                   const Text& solution, const Text& sessionID, const std::string& grantType,
                                   const std::string& responseType, const std::string& terminalCode,
                                   const std::string& appID, const std::string& appSecret, Block block) {
    plat::Dictionary params;
    put(params, "grant_type", grantType);
    put(params, "username", username);
    put(params, "password", password);
    put(params, "response_type", responseType);
    put(params, "client_id", appID);
    put(params, "client_secret", appSecret);
    put(params, "terminal_code", terminalCode);
    putIfNotBlank(params, "solution", solution);
    if (verifyCode && isNotBlank(*verifyCode)) {
        if (!sessionID) {
            // The verify code needs the session it was issued in; without one the
            // request cannot be built.
            plat::DispatchQueue::main()->async([block = std::move(block)] {
                if (block) {
                    block(plat::Value(), plat::Error::make("VEHSDKErrorDomain", -1,
                                                           "A verify code was given without its session id."));
                }
            });
            return;
        }
        put(params, "session_id", *sessionID);
        put(params, "verifycode", *verifyCode);
    }
    request4PostAction("/v1/oauth/token", plat::Value(std::move(params)), std::move(block));
}

void WebManager::loginWithThirdToken(const std::string& thirdToken, const std::string& solution,
                                     const Text& customSolution, const std::string& grantType,
                                     const std::string& responseType, const std::string& terminalCode,
                                     const std::string& appID, const std::string& appSecret, Block block) {
    plat::Dictionary params;
    put(params, "grant_type", grantType);
    put(params, "third_token", thirdToken);
    put(params, "solution", solution);
    put(params, "response_type", responseType);
    put(params, "client_id", appID);
    put(params, "client_secret", appSecret);
    put(params, "terminal_code", terminalCode);
    putIfNotBlank(params, "customsolutioncode", customSolution);
    request4PostAction("/v1/oauth/token", plat::Value(std::move(params)), std::move(block));
}

void WebManager::refreshToken(const std::string& refreshToken, const std::string& grantType,
                              const std::string& responseType, const std::string& terminalCode,
                              const std::string& appID, const std::string& appSecret, Block block) {
    plat::Dictionary params;
    put(params, "grant_type", grantType);
    put(params, "refresh_token", refreshToken);
    put(params, "response_type", responseType);
    put(params, "client_id", appID);
    put(params, "client_secret", appSecret);
    put(params, "terminal_code", terminalCode);
    request4PostAction("/v1/oauth/token", plat::Value(std::move(params)), std::move(block));
}

void WebManager::getAppAccessToken(const std::string& grantType, const std::string& responseType,
                                   const std::string& clientId, const std::string& clientSecret,
                                   const std::string& terminalCode, Block block) {
    plat::Dictionary params;
    put(params, "grant_type", grantType);
    put(params, "response_type", responseType);
    put(params, "client_id", clientId);
    put(params, "client_secret", clientSecret);
    put(params, "terminal_code", terminalCode);
    request4PostAction("/v1/oauth/token", plat::Value(std::move(params)), std::move(block));
}

void WebManager::validToken(const std::string& accessToken, Block block) {
    plat::Dictionary params;
    put(params, "accessToken", accessToken);
    request4GetAction("/v1/oauth/valid", plat::Value(std::move(params)), std::move(block));
}

void WebManager::userInfoWithToken(const std::string& accessToken, Block block) {
    plat::Dictionary params;
    put(params, "access_token", accessToken);
    request4GetAction("/v1/user/me", plat::Value(std::move(params)), std::move(block));
}

void WebManager::verifyCodeWithAppID(const std::string& appID, Block block) {
    plat::Dictionary params;
    put(params, "appId", appID);
    request4GetAction("/v1/oauth/token/verifycode", plat::Value(std::move(params)), std::move(block));
}

void WebManager::getServerTime(Block block) {
    request4GetAction("/v1/oauth/servertime", plat::Value(plat::Dictionary{}), std::move(block));
}

void WebManager::changePwdWithToken(const std::string& accessToken, const std::string& oldPwd,
                                    const std::string& newPwd, const std::string& solution, Block block) {
    plat::Dictionary params;
    put(params, "access_token", accessToken);
    put(params, "password", oldPwd);
    put(params, "newPassword", newPwd);
    put(params, "solution", solution);
    const char* path = solution.empty() ? "/v1/user/vehpassword/edit" : "/v1/user/solution/custom/password/edit";
    request4PostAction(path, plat::Value(std::move(params)), std::move(block));
}

void WebManager::registerWithMobile(const std::string& mobile, const std::string& smsVerifyCode,
                                    const std::string& password, const Text& ipAddress, const Text& solutionCode,
                                    const std::string& accessToken, Block block) {
    plat::Dictionary params;
    put(params, "mobile", mobile);
    put(params, "smsVerifyCode", smsVerifyCode);
    put(params, "password", password);
    put(params, "accessToken", accessToken);
    putIfNotEmpty(params, "ipAddress", ipAddress);
    putIfNotEmpty(params, "solutionCode", solutionCode);
    request4PostAction("/v1/user/register/mobile", plat::Value(std::move(params)), std::move(block));
}

void WebManager::registerWithUser(const std::string& password, const Text& sessionId, const Text& verifyCode,
                                  const plat::Value& picResultType, const Text& isMust, const Text& userName,
                                  const Text& idCard, const Text& email, const Text& ipAddress,
                                  const Text& solutionCode, const std::string& accessToken, Block block) {
    plat::Dictionary params;
    put(params, "accessToken", accessToken);
    put(params, "password", password);
    putIfNotEmpty(params, "sessionId", sessionId);
    putIfNotEmpty(params, "verifyCode", verifyCode);
    if (!picResultType.isNil()) params.set("picResultType", picResultType);
    putIfNotEmpty(params, "isMust", isMust);
    putIfNotEmpty(params, "userName", userName);
    putIfNotEmpty(params, "idcard", idCard);
    putIfNotEmpty(params, "email", email);
    putIfNotEmpty(params, "ipAddress", ipAddress);
    putIfNotEmpty(params, "solutionCode", solutionCode);
    request4PostAction("/v1/user/register", plat::Value(std::move(params)), std::move(block));
}

void WebManager::sendSmsVerifyCode(const std::string& mobile, const plat::Value& smsType, const Text& ipAddress,
                                   const Text& solutionCode, const std::string& accessToken, Block block) {
    plat::Dictionary params;
    put(params, "mobile", mobile);
    params.set("smsType", smsType);
    put(params, "accessToken", accessToken);
    putIfNotEmpty(params, "ipAddress", ipAddress);
    putIfNotEmpty(params, "solutionCode", solutionCode);
    request4PostAction("/v1/user/mobileverifycode/send", plat::Value(std::move(params)), std::move(block));
}

void WebManager::validMobile(const std::string& mobile, const std::string& accessToken, const std::string& solutionCode,
                             Block block) {
    plat::Dictionary params;
    put(params, "mobile", mobile);
    put(params, "accessToken", accessToken);
    put(params, "solutionCode", solutionCode);
    request4GetAction("/v1/user/valid/mobile", plat::Value(std::move(params)), std::move(block));
}

void WebManager::validUserName(const std::string& userName, const std::string& accessToken,
                               const std::string& solutionCode, Block block) {
    plat::Dictionary params;
    put(params, "userName", userName);
    put(params, "accessToken", accessToken);
    put(params, "solutionCode", solutionCode);
    request4GetAction("/v1/user/valid/username", plat::Value(std::move(params)), std::move(block));
}
