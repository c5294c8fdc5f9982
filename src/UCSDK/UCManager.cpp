#include "UCSDK/UCManager.h"

#include <atomic>
#include <map>
#include <mutex>

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCCurrentUser.h"
#include "plat/ClassRegistry.h"
#include "UCSDK/UCDelegateObject.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCServerClock.h"
#include "UCSDK/UCServiceHosts.h"
#include "UCSDK/UCTokenStore.h"
#include "UCSDK/UCUser.h"
#include "plat/DispatchQueue.h"
#include "plat/StringUtils.h"

namespace {

std::atomic<std::uint64_t> sessionGenerationCounter{0};
void uc_bumpSessionGeneration() { sessionGenerationCounter.fetch_add(1); }

struct ManagerState {
    std::mutex mutex;
    std::shared_ptr<UCCurrentUser> current;
    bool thirdParty = false;
    bool autoLogin = true;
    std::optional<std::string> appGroup;
    bool organizationIncrement = false;
    std::shared_ptr<UCManagerProtocol> injected;
    std::map<std::pair<std::uint64_t, std::string>, std::shared_ptr<UCUser>> users;  ///< by (uid, realm)
    std::recursive_mutex refreshMutex;
};

ManagerState& state() {
    static ManagerState s;
    return s;
}

bool isBlank(const std::string& text) { return plat::trimWhitespaceAndNewlines(text).empty(); }

/// An error of the user centre's domain carrying a row's message.
plat::Error rowError(const UCErrorCode::Ptr& row) {
    return plat::Error(UCErrorDomain, 0, plat::Dictionary{{plat::kLocalizedDescriptionKey, row->descriptionString()}});
}

std::string currentAccessToken() {
    auto user = UCManager::getCurrentUser();
    auto token = user ? user->macToken() : nullptr;
    return token ? token->accessToken() : std::string();
}

/// What the data layer reads of the signed-in user: the id that keys cached
/// rows, the nick name, the signer's authorisation value (which keeps the
/// service-host rule) and the service-host rule itself.
void publishDataLayerProviders() {
    TDWEnvironment::setServiceURLProvider(
        [](const std::string& url) { return UCServiceHosts::shared().isServiceURL(url); });
    TDWEnvironment::setCurrentUserIdProvider([]() -> std::optional<std::string> {
        auto user = UCManager::getCurrentUser();
        if (!user || user->uid() == 0) return std::nullopt;
        return std::to_string(user->uid());
    });
    TDWEnvironment::setNicknameProvider([]() -> std::optional<std::string> {
        auto user = UCManager::getCurrentUser();
        auto record = user ? user->user() : nullptr;
        if (!record || record->nickName().empty()) return std::nullopt;
        return record->nickName();
    });
    TDWEnvironment::setAuthorizationProvider(
        [](const std::string& method, const std::string& url) -> std::optional<std::string> {
            plat::URLRequest request(url);
            request.setHTTPMethod(method);
            auto value = UCManager::generateMACContentWithRequest(request, UCMacOutputStyle::Header);
            if (!value || value->empty()) return std::nullopt;
            return value;
        });
}

/// Writes the session of the current user to the keychain.
void persistSession() {
    auto user = UCManager::getCurrentUser();
    if (!user || !user->macToken()) return;
    UCStoredSession session;
    session.token = user->macToken();
    plat::Value record = user->user() ? user->user()->JSONDictionary() : plat::Value();
    if (!record.isDictionary()) record = plat::Value(plat::Dictionary{});
    plat::Dictionary fields = record.asDictionary();
    fields.set("user_id", user->uid());
    session.user = plat::Value(std::move(fields));
    session.thirdParty = UCManager::isThirdpartyLogin();
    session.clockOffset = UCServerClock::sharedClock().offset();
    if (auto saved = UCTokenStore::saveSession(session); !saved) {
        MUPLogError("session not stored in the keychain: %@", saved.error().localizedDescription());
    }
}

/// Makes `user` with `token` the signed-in user and installs the signer.
std::shared_ptr<UCCurrentUser> beginSession(std::shared_ptr<UCUser> user, std::shared_ptr<UCMacToken> token,
                                            bool thirdParty) {
    auto current = std::make_shared<UCCurrentUser>(std::move(user), token);
    {
        ManagerState& s = state();
        std::lock_guard lock(s.mutex);
        s.current = current;
        s.thirdParty = thirdParty;
        s.users.clear();
    }
    uc_bumpSessionGeneration();
    publishDataLayerProviders();
    UCDelegateObject::install();
    return current;
}

/// The user record of `uid` read from the user centre.
std::shared_ptr<UCUser> readUser(std::uint64_t uid, const std::string& realm, plat::Error* error) {
    UCUser::registerClass();
    plat::Value answer = UCManager::performSigned(
        [&](plat::Error* failure) {
            return UCRestDao::withPath("/users/${user_id}?realm=${realm}")
                ->get(plat::Dictionary{{"user_id", uid}, {"realm", realm}}, "UCUser", failure);
        },
        error);
    return answer.asObjectOf<UCUser>();
}

}  // namespace

// Current user and sign-in state ------------------------------------------------

std::shared_ptr<UCCurrentUser> UCManager::getCurrentUser() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.current;
}

bool UCManager::isAuthenticated() {
    auto user = getCurrentUser();
    auto token = user ? user->macToken() : nullptr;
    return token && token->isUsable();
}

bool UCManager::isThirdpartyLogin() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.current && s.thirdParty;
}

std::string UCManager::recentLoginAccount() {
    if (auto stored = UCTokenStore::loadSession(); stored && stored->thirdParty) return {};
    return UCTokenStore::recentLoginAccount();
}

// Sign-in -------------------------------------------------------------------------

std::shared_ptr<UCCurrentUser> UCManager::loginSynchronous(const std::string& account, const std::string& password,
                                                           const std::optional<std::string>& orgName,
                                                           plat::Error* error) {
    if (isBlank(account) || password.empty()) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    // A new sign-in starts from no session at all.
    clearSession();

    const std::string hashed = stringByEncryptSaltMD5WithPasswordContent(password);
    plat::Error failure;
    plat::Value answer;
    auto injected = injectedManager();
    if (injected && (injected->injectMethodAvailable() & UCManagerProtocol::Login)) {
        answer = injected->login(account, hashed, orgName, &failure);
    } else {
        plat::Dictionary body{{"login_name", account}, {"password", hashed}};
        if (orgName && !orgName->empty()) body.set("org_name", *orgName);
        UCDelegateObject::UnsignedScope unsignedScope;
        answer = UCRestDao::withPath("/tokens")->post(plat::Value(std::move(body)), plat::Value(), "", &failure);
    }
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return nullptr;
    }
    auto token = UCMacToken::tokenWithJSONDictionary(answer);
    const auto uid = static_cast<std::uint64_t>(answer["user_id"].asInt());
    if (!token || uid == 0) {
        tdw_setError(error, rowError(UC_LOGIN_FAILURE()));
        return nullptr;
    }
    if (token->serverTime()) UCServerClock::sharedClock().setServerTime(*token->serverTime());

    auto thin = std::make_shared<UCUser>();
    thin->setUid(uid);
    auto current = beginSession(thin, token, false);
    // The record, signed with the new token; the session stands without it.
    plat::Error readFailure;
    if (auto record = readUser(uid, "", &readFailure)) {
        current->setUser(record);
    } else {
        MUPLogWarn("user record not read after sign-in: %@", readFailure.localizedDescription());
    }
    persistSession();
    if (auto saved = UCTokenStore::setRecentLoginAccount(account); !saved) {
        MUPLogError("login name not stored: %@", saved.error().localizedDescription());
    }
    if (getCurrentUser() != current) {
        // The server refused the new token while the record was read.
        tdw_setError(error, tdw_failed(readFailure) ? readFailure : rowError(UC_LOGIN_FAILURE()));
        return nullptr;
    }
    return current;
}

void UCManager::login(const std::string& account, const std::string& password,
                      const std::optional<std::string>& orgName, LoginSuccess success, LoginFailure failure) {
    if (isBlank(account) || password.empty()) {
        plat::Error error;
        UCSetRequireArgumentError(&error);
        plat::DispatchQueue::main()->async([failure = std::move(failure), error] {
            if (failure) failure(error);
        });
        return;
    }
    plat::DispatchQueue::global()->async([account, password, orgName, success = std::move(success),
                                          failure = std::move(failure)]() mutable {
        plat::Error error;
        auto user = loginSynchronous(account, password, orgName, &error);
        plat::DispatchQueue::main()->async([user, error, success = std::move(success), failure = std::move(failure)] {
            if (user) {
                if (success) success(user);
            } else if (failure) {
                failure(error);
            }
        });
    });
}

void UCManager::login(const std::string& account, const std::string& password, LoginSuccess success,
                      LoginFailure failure) {
    login(account, password, std::nullopt, std::move(success), std::move(failure));
}

bool UCManager::canAutoLogin() { return canAutoLogin(nullptr); }

bool UCManager::canAutoLogin(
    std::function<void(const std::shared_ptr<UCCurrentUser>& user, const plat::Error& error)> completion) {
    if (!isAutoLoginEnabled() || !UCTokenStore::hasSession()) return false;
    plat::DispatchQueue::global()->async([completion = std::move(completion)]() mutable {
        plat::Error error;
        auto user = loginWithStoredToken(&error);
        if (!user) MUPLogError("token sign-in failed: %@", error.localizedDescription());
        if (!completion) return;
        plat::DispatchQueue::main()->async(
            [user, error, completion = std::move(completion)] { completion(user, error); });
    });
    return true;
}

void UCManager::setAutoLoginEnabled(bool enabled) {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    s.autoLogin = enabled;
}

bool UCManager::isAutoLoginEnabled() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.autoLogin;
}

std::shared_ptr<UCCurrentUser> UCManager::loginWithStoredToken(plat::Error* error) {
    auto stored = UCTokenStore::loadSession();
    if (!stored) {
        UCSetInvalidTokenError(error);
        return nullptr;
    }
    auto record = UCUser::userWithJSONDictionary(stored->user);
    if (!record || record->uid() == 0) {
        (void)UCTokenStore::deleteSession();
        UCSetInvalidTokenError(error);
        return nullptr;
    }
    UCServerClock::sharedClock().setServerTime(
        plat::Date(plat::Date::now().timeIntervalSince1970() + stored->clockOffset));
    auto current = beginSession(record, stored->token, stored->thirdParty);
    // The record read afresh proves the token; a refused token ends the
    // session through the signer's failure handling.
    plat::Error readFailure;
    if (auto fresh = readUser(record->uid(), "", &readFailure)) {
        current->setUser(fresh);
        persistSession();
    } else {
        if (getCurrentUser() != current) {
            tdw_setError(error, readFailure);
            return nullptr;
        }
        MUPLogWarn("user record not read at token sign-in: %@", readFailure.localizedDescription());
    }
    return getCurrentUser() == current ? current : nullptr;
}

// Sign-out and tokens --------------------------------------------------------------

bool UCManager::logoutWithError(plat::Error* error) {
    const std::string accessToken = currentAccessToken();
    if (accessToken.empty()) {
        UCSetInvalidTokenError(error);
        return false;
    }
    // Revoking the token on the server is best effort: the local sign-out
    // completes whatever it answers.
    auto dao = UCRestDao::withPath("/tokens");
    dao->setObjectId(accessToken);
    plat::Error failure;
    dao->delete_(plat::Value(), "", &failure);
    clearSession();
    if (tdw_failed(failure)) {
        MUPLogError("token not deleted on the server: %@", tdw_errorCode(failure));
        tdw_setError(error, failure);
        return false;
    }
    return true;
}

void UCManager::clearSession() {
    if (auto deleted = UCTokenStore::deleteSession(); !deleted) {
        MUPLogError("stored token not deleted: %@", deleted.error().localizedDescription());
    }
    UCDelegateObject::uninstall();
    std::shared_ptr<UCCurrentUser> previous;
    {
        ManagerState& s = state();
        std::lock_guard lock(s.mutex);
        previous = std::move(s.current);
        s.current.reset();
        s.thirdParty = false;
        s.users.clear();
    }
    uc_bumpSessionGeneration();
    if (previous) previous->setMacToken(nullptr);
}

bool UCManager::refreshToken(plat::Error* error) { return refreshTokenIfCurrent(currentAccessToken(), error); }

bool UCManager::refreshTokenIfCurrent(const std::string& staleAccessToken, plat::Error* error) {
    ManagerState& s = state();
    std::lock_guard refreshing(s.refreshMutex);
    auto user = getCurrentUser();
    auto token = user ? user->macToken() : nullptr;
    if (!token) {
        UCSetInvalidTokenError(error);
        return false;
    }
    if (token->accessToken() != staleAccessToken) return true;  // refreshed already
    if (token->refreshToken().empty()) {
        tdw_setError(error, rowError(UC_TOKEN_REFRESH_FAILURE()));
        return false;
    }
    plat::Error failure;
    plat::Value answer;
    {
        UCDelegateObject::UnsignedScope unsignedScope;
        answer = UCRestDao::withPath("/tokens/actions/refresh")
                     ->post(plat::Value(plat::Dictionary{{"refresh_token", token->refreshToken()}}), plat::Value(), "",
                            &failure);
    }
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        const std::string code = tdw_KXPErrorInfo(failure) ? tdw_KXPErrorInfo(failure)->code() : std::string();
        // A refresh token the server refuses cannot come back: the user signs
        // in again.
        if (UCErrorCode::codeHasSuffix(code, UC_AUTH_INVALID_TOKEN()) ||
            UCErrorCode::codeHasSuffix(code, UC_AUTH_TOKEN_EXPIRED()) ||
            UCErrorCode::codeHasSuffix(code, UC_TOKEN_REFRESH_FAILURE())) {
            UCDelegateObject::singleton()->endRefusedSession(failure);
        }
        return false;
    }
    if (!storeTokenAnswer(answer)) {
        tdw_setError(error, rowError(UC_TOKEN_REFRESH_FAILURE()));
        return false;
    }
    return true;
}

bool UCManager::storeTokenAnswer(const plat::Value& answer) {
    auto token = UCMacToken::tokenWithJSONDictionary(answer);
    auto user = getCurrentUser();
    if (!token || !user) return false;
    user->setMacToken(token);
    if (token->serverTime()) UCServerClock::sharedClock().setServerTime(*token->serverTime());
    persistSession();
    return true;
}

// Clock and signing -----------------------------------------------------------------

bool UCManager::resynchronizeServerClock(const std::optional<plat::Date>& serverTime) {
    UCServerClock& clock = UCServerClock::sharedClock();
    if (serverTime) {
        clock.setServerTime(*serverTime);
        return true;
    }
    clock.clear();
    plat::Error failure;
    plat::Value answer;
    {
        UCDelegateObject::UnsignedScope unsignedScope;
        answer = UCRestDao::withPath("/server/time")->get(plat::Value(), "", &failure);
    }
    const plat::Value& text = answer["server_time"];
    std::optional<plat::Date> date;
    if (text.isString()) date = TDWExtraErrorInfo::dateFromServerTime(text.asString());
    if (text.isNumber() && !text.isBool()) {
        double number = text.asDouble();
        date = plat::Date(number >= 1e11 ? number / 1000.0 : number);
    }
    if (!date) {
        MUPLogError("server time not read: %@",
                    tdw_failed(failure) ? tdw_errorCode(failure) : std::string("no server_time"));
        return false;
    }
    clock.setServerTime(*date);
    return true;
}

std::optional<std::string> UCManager::generateMACContentWithRequest(const plat::URLRequest& request,
                                                                    UCMacOutputStyle style) {
    auto user = getCurrentUser();
    auto token = user ? user->macToken() : nullptr;
    if (!token || !token->isUsable()) return std::string();
    // Credentials go only to the configured services.
    if (!UCServiceHosts::shared().isServiceRequest(request)) return std::string();
    auto signature = UCMacSigner::sign(*token, request, UCServerClock::sharedClock().nowMilliseconds());
    if (!signature) return std::nullopt;
    return UCMacSigner::format(*signature, style);
}

plat::Value UCManager::performSigned(const std::function<plat::Value(plat::Error*)>& call, plat::Error* error) {
    const std::string used = currentAccessToken();
    plat::Error failure;
    plat::Value answer = call(&failure);
    if (tdw_failed(failure)) {
        auto info = tdw_KXPErrorInfo(failure);
        const std::string code = info ? info->code() : std::string();
        bool retry = false;
        if (!used.empty() && UCErrorCode::codeHasSuffix(code, UC_AUTH_TOKEN_EXPIRED())) {
            plat::Error refreshFailure;
            refreshTokenIfCurrent(used, &refreshFailure);
            const std::string now = currentAccessToken();
            retry = !now.empty() && now != used;
        } else if (UCErrorCode::codeHasSuffix(code, UC_AUTH_INVALID_TIMESTAMP())) {
            retry = resynchronizeServerClock(info->errorTime());
        }
        if (retry) {
            failure = plat::Error();
            answer = call(&failure);
        }
    }
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return plat::Value();
    }
    return answer;
}

// Look-ups ---------------------------------------------------------------------------------

std::shared_ptr<UCUser> UCManager::getUserByID(std::uint64_t uid, const std::optional<std::string>& realm,
                                               plat::Error* error) {
    return getUserByID(uid, realm, true, error);
}

std::shared_ptr<UCUser> UCManager::getUserByID(std::uint64_t uid, const std::optional<std::string>& realm,
                                               bool usingCache, plat::Error* error) {
    if (uid == 0) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    ManagerState& s = state();
    const std::string realmText = realm.value_or("");
    if (usingCache) {
        std::lock_guard lock(s.mutex);
        if (auto found = s.users.find({uid, realmText}); found != s.users.end()) return found->second;
    }
    auto user = readUser(uid, "", error);
    if (!user) return nullptr;
    if (!realmText.empty()) {
        if (auto withRealm = readUser(uid, realmText, error)) {
            user->setRealmExInfo(withRealm->realmExInfo());
        } else {
            return nullptr;
        }
    }
    std::lock_guard lock(s.mutex);
    s.users[{uid, realmText}] = user;
    return user;
}

// SMS, registration, password reset ------------------------------------------------------

bool UCManager::sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType, const std::string& countryCode,
                                  const std::optional<std::string>& orgName, plat::Error* error) {
    if (isBlank(mobile)) {
        UCSetRequireArgumentError(error);
        return false;
    }
    auto injected = injectedManager();
    if (injected && (injected->injectMethodAvailable() & UCManagerProtocol::SendSMSCode)) {
        return injected->sendSMSCodeToUser(mobile, operationType, countryCode, orgName, error);
    }
    plat::Dictionary body{{"mobile", mobile}, {"op_type", operationType}, {"country_code", countryCode}};
    if (orgName && !orgName->empty()) body.set("org_name", *orgName);
    auto dao = UCRestDao::withPath("/smses");
    auto status = std::make_shared<std::int64_t>(0);
    dao->setRestCompletion([status](const plat::URLRequest&, const std::shared_ptr<plat::HTTPURLResponse>& response,
                                    const std::optional<plat::Error>&) {
        if (response) *status = response->statusCode();
    });
    plat::Error failure;
    dao->post(plat::Value(std::move(body)), plat::Value(), "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return false;
    }
    return *status == 201;
}

std::shared_ptr<UCUser> UCManager::registerUser(const std::string& mobile, const std::string& password,
                                                const std::string& smsCode, const std::string& countryCode,
                                                const std::optional<std::string>& orgName, plat::Error* error) {
    if (isBlank(mobile) || password.empty() || isBlank(smsCode)) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    auto injected = injectedManager();
    if (injected && (injected->injectMethodAvailable() & UCManagerProtocol::RegisterUser)) {
        return injected->registerUser(mobile, password, smsCode, countryCode, orgName, error);
    }
    UCUser::registerClass();
    plat::Dictionary body{{"mobile", mobile},
                          {"password", stringByEncryptSaltMD5WithPasswordContent(password)},
                          {"country_code", countryCode},
                          {"mobile_code", smsCode}};
    if (orgName && !orgName->empty()) body.set("org_name", *orgName);
    plat::Error failure;
    plat::Value answer =
        UCRestDao::withPath("/users")->post(plat::Value(std::move(body)), plat::Value(), "UCUser", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return nullptr;
    }
    return answer.asObjectOf<UCUser>();
}

bool UCManager::resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                              const std::optional<std::string>& orgName, plat::Error* error) {
    if (password.empty() || isBlank(mobile) || isBlank(smsCode)) {
        UCSetRequireArgumentError(error);
        return false;
    }
    plat::Dictionary body{{"mobile", mobile},
                          {"mobile_code", smsCode},
                          {"new_password", stringByEncryptSaltMD5WithPasswordContent(password)}};
    if (orgName && !orgName->empty()) body.set("org_name", *orgName);
    plat::Error failure;
    UCRestDao::withPath("/users/password/actions/reset")
        ->put(plat::Value(std::move(body)), plat::Value(), "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return false;
    }
    return true;
}

// Settings and injection ---------------------------------------------------------------------

void UCManager::setAppGroupID(std::optional<std::string> groupID) {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    s.appGroup = std::move(groupID);
}

std::optional<std::string> UCManager::appGroupID() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.appGroup;
}

bool UCManager::canUseOrganizationIncrement() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.organizationIncrement;
}

void UCManager::enableOrganizationIncrement(bool enabled) {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    s.organizationIncrement = enabled;
}

void UCManager::injectManager(std::shared_ptr<UCManagerProtocol> manager) {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    s.injected = std::move(manager);
}

std::shared_ptr<UCManagerProtocol> UCManager::injectedManager() {
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    return s.injected;
}

void UCManager::resetForTesting() {
    UCDelegateObject::uninstall();
    ManagerState& s = state();
    std::lock_guard lock(s.mutex);
    s.current.reset();
    s.thirdParty = false;
    s.autoLogin = true;
    s.appGroup.reset();
    s.organizationIncrement = false;
    s.injected.reset();
    s.users.clear();
}

std::uint64_t UCManager::sessionGeneration() { return sessionGenerationCounter.load(); }

namespace {
// The stand-in object through which the class registry reaches the user
// centre's class operations by name.
class UCManagerClassObject : public plat::Object {
public:
    std::string className() const override { return "UCManager"; }
};
}  // namespace

void UCManager::registerClass() {
    auto& registry = plat::ClassRegistry::shared();
    registry.registerClass("UCManager", "", [] { return std::make_shared<UCManagerClassObject>(); });
    registry.registerMethod("UCManager", "generateMACContentWithRequest:outputStyle:",
                            [](plat::Object&, const plat::Array& args) -> plat::Value {
                                if (args.size() < 3 || !args[0].isString() || !args[1].isString()) return {};
                                plat::URLRequest request(args[1].asString());
                                request.setHTTPMethod(args[0].asString());
                                auto style = args[2].asInt() == 1 ? UCMacOutputStyle::JSON : UCMacOutputStyle::Header;
                                auto mac = generateMACContentWithRequest(request, style);
                                return mac ? plat::Value(*mac) : plat::Value();
                            });
    registry.registerMethod("UCManager", "currentUserId", [](plat::Object&, const plat::Array&) -> plat::Value {
        auto user = getCurrentUser();
        if (!user) return {};
        return plat::Value(static_cast<std::int64_t>(user->uid()));
    });
}
