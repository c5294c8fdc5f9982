#include "VirtualOrgSDK/VORGManager.h"

#include "TDWDataLayer/NSError+TDWHelper.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/NSString+MUPHTML.h"
#include "TDWDataLayer/NSURL+TDWHelper.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCOrgNode+UCOrganization.h"
#include "UCSDK/UCOrganization.h"
#include "UCSDK/UCServiceHosts.h"
#include "VirtualOrgSDK/VORGDaos.h"
#include "VirtualOrgSDK/VORGEnvironment.h"
#include "plat/DispatchQueue.h"
#include "plat/Format.h"
#include "plat/Json.h"
#include "plat/URL.h"

namespace {

std::mutex gCurrentMutex;
std::shared_ptr<VORGManager> gCurrent;  // guarded by gCurrentMutex

/// Runs a blocking data-layer call; the answer, or none with the error.
std::optional<plat::Value> answerOf(const std::function<plat::Value(plat::Error*)>& call, plat::Error* error) {
    plat::Error failure;
    plat::Value answer = call(&failure);
    if (tdw_failed(failure)) {
        if (error) *error = failure;
        return std::nullopt;
    }
    return answer;
}

std::shared_ptr<UCUser> firstUser(const plat::Value& json) {
    auto users = UCUser::getUsersFromJsonDictionaryArray(plat::Value::array({json}));
    return users && !users->empty() ? users->front() : nullptr;
}

std::int64_t asSigned(std::uint64_t id) { return static_cast<std::int64_t>(id); }

// `params` asking for page `pageNum` of `size` rows.
plat::Dictionary withPage(plat::Dictionary params, std::int64_t size, std::int64_t pageNum) {
    params.set("__count", size);
    params.set("__page", pageNum);
    return params;
}

void setIfGiven(plat::Dictionary& body, const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty()) body.set(key, *value);
}

/// The marker the request-handler pool holds: it forwards to a manager
/// that may be gone.
class VORGRequestMarker : public MUPHTTPRequestHandleDelegate {
public:
    explicit VORGRequestMarker(std::weak_ptr<VORGManager> manager) : manager_(std::move(manager)) {}
    void HandleBeforeRequest(plat::URLRequest& request) override {
        if (auto manager = manager_.lock()) manager->HandleBeforeRequest(request);
    }
    void handleWillSendRequest(plat::URLRequest& request) override { HandleBeforeRequest(request); }

private:
    std::weak_ptr<VORGManager> manager_;
};

}  // namespace

// Life ----------------------------------------------------------------------------------

VORGManager::VORGManager(std::string name) : name_(std::move(name)) {}

std::shared_ptr<VORGManager> VORGManager::initWithName(std::string name) {
    std::shared_ptr<VORGManager> manager(new VORGManager(std::move(name)));
    manager->marker_ = std::make_shared<VORGRequestMarker>(manager);
    MUPHTTPRequestHandlePool::sharedPool().addHandler(manager->marker_);
    return manager;
}

std::shared_ptr<VORGManager> VORGManager::initWithName(std::string name, std::uint64_t currentUid) {
    auto manager = initWithName(std::move(name));
    manager->setCurrentUid(currentUid);
    return manager;
}

VORGManager::~VORGManager() { MUPHTTPRequestHandlePool::sharedPool().removeHandler(marker_); }

std::shared_ptr<VORGManager> VORGManager::currentManager() {
    std::lock_guard lock(gCurrentMutex);
    return gCurrent;
}

void VORGManager::setCurrentManager(std::shared_ptr<VORGManager> manager) {
    if (manager) UCManager::enableOrganizationIncrement(false);
    std::lock_guard lock(gCurrentMutex);
    gCurrent = std::move(manager);
}

void VORGManager::resetForTesting() {
    std::shared_ptr<VORGManager> previous;
    std::lock_guard lock(gCurrentMutex);
    previous.swap(gCurrent);
}

std::uint64_t VORGManager::vorganizationId() {
    std::lock_guard lock(lock_);
    if (vorganizationId_ == 0) {
        plat::Error error;
        const std::uint64_t id = UCOrganization::getOrgIDWithName(name_, &error);
        if (id == 0) MUPLogDebug("virtual organisation id not resolved: %@", error.description());
        vorganizationId_ = id;
    }
    return vorganizationId_;
}

void VORGManager::HandleBeforeRequest(plat::URLRequest& request) const {
    if (name_.empty() || !UCServiceHosts::shared().isServiceRequest(request)) return;
    request.setValueForHTTPHeaderField(name_, kHeaderName);
}

plat::Dictionary VORGManager::vorgParams() { return plat::Dictionary{{"v_org_id", asSigned(vorganizationId())}}; }

// Organisations --------------------------------------------------------------------------

std::optional<std::vector<std::shared_ptr<UCOrganization>>> VORGManager::getSubOrganizations(std::uint64_t orgId,
                                                                                             std::int64_t size,
                                                                                             std::int64_t pageNum,
                                                                                             plat::Error* error) {
    plat::Dictionary params = withPage(vorgParams(), size, pageNum);
    params.set("org_id", asSigned(orgId));
    auto rows = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGOrganizationNodeListDao>()->list(plat::Value(params), "", e);
        },
        error);
    if (!rows) return std::nullopt;
    return UCOrganization::organizationsWithJSONArray(*rows);
}

std::optional<std::vector<std::shared_ptr<UCOrganization>>> VORGManager::getSubOrganizations(std::uint64_t orgId,
                                                                                             plat::Error* error) {
    return getSubOrganizations(orgId, -1, 0, error);
}

std::optional<std::vector<std::shared_ptr<UCOrganization>>> VORGManager::searchOrganizations(
    const std::optional<std::string>& key, std::int64_t size, std::int64_t pageNum, plat::Error* error) {
    if (!key) {
        MUPLogDebug("搜索 Key 不能为 nil");
        return std::nullopt;
    }
    plat::Dictionary params = withPage(vorgParams(), size, pageNum);
    params.set("node_name", *key);
    auto rows = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGOrganizationSearchNodesDao>()->list(plat::Value(params), "", e);
        },
        error);
    if (!rows) return std::nullopt;
    return UCOrganization::organizationsWithJSONArray(*rows);
}

std::shared_ptr<UCOrganization> VORGManager::getOrganizationWithOrgID(std::uint64_t orgId, plat::Error* error) {
    plat::Dictionary params = vorgParams();
    params.set("org_id", asSigned(orgId));
    auto answer = answerOf(
        [&](plat::Error* e) { return std::make_shared<VORGOrganizationDao>()->get(plat::Value(params), "", e); },
        error);
    return answer ? UCOrganization::organizationWithJSONDictionary(*answer) : nullptr;
}

// Users and nodes ------------------------------------------------------------------------------

std::shared_ptr<UCUser> VORGManager::readUser(std::uint64_t uid, const std::string& realm, bool usingCache,
                                              plat::Error* error) {
    if (uid == 0) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    auto read = [&](const std::string& withRealm, plat::Error* out) -> std::shared_ptr<UCUser> {
        plat::Dictionary params = vorgParams();
        params.set("user_id", asSigned(uid));
        params.set("realm", withRealm);
        auto answer = answerOf(
            [&](plat::Error* e) {
                return std::make_shared<VORGUserDao>()->get(plat::Value(params), "", e, !usingCache);
            },
            out);
        return answer ? firstUser(*answer) : nullptr;
    };
    auto user = read("", error);
    if (user && !realm.empty()) {
        if (auto withRealm = read(realm, error)) user->setRealmExInfo(withRealm->realmExInfo());
    }
    return user;
}

std::shared_ptr<UCUser> VORGManager::getUserById(std::uint64_t uid, const std::string& realm, plat::Error* error) {
    return readUser(uid, realm, true, error);
}

std::shared_ptr<UCUser> VORGManager::getUserByID(std::uint64_t uid, const std::string& realm, bool usingCache,
                                                 plat::Error* error) {
    return readUser(uid, realm, usingCache, error);
}

std::optional<UCUserList> VORGManager::getUserInfos(const std::vector<std::uint64_t>& uids, const std::string& realm,
                                                    plat::Error* error) {
    plat::Array body;
    for (std::uint64_t uid : uids) body.push_back(plat::Value::dictionary({{"user_id", std::to_string(uid)}}));
    plat::Dictionary params = vorgParams();
    params.set("realm", realm);
    auto answer = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGOrganizationSearchUserDao>()->post(plat::Value(body), plat::Value(params), "",
                                                                           e);
        },
        error);
    if (!answer) return std::nullopt;
    return UCUser::getUsersFromJsonDictionaryArray((*answer)["items"]);
}

std::optional<UCUserList> VORGManager::getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                   std::int64_t pageNum, plat::Error* error) {
    plat::Dictionary params = withPage(vorgParams(), size, pageNum);
    params.set("org_id", asSigned(orgId));
    params.set("node_id", asSigned(nodeId));
    params.set("user_id", asSigned(currentUid()));
    auto rows = answerOf(
        [&](plat::Error* e) { return std::make_shared<VORGSubUserDao>()->list(plat::Value(params), "", e); }, error);
    if (!rows) return std::nullopt;
    return UCUser::getUsersFromJsonDictionaryArray(*rows);
}

std::optional<UCUserList> VORGManager::getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, plat::Error* error) {
    return getSubUsers(orgId, nodeId, -1, 0, error);
}

std::optional<UCUserList> VORGManager::searchUsers(std::uint64_t orgId, const std::optional<std::string>& key,
                                                   std::int64_t size, std::int64_t pageNum, plat::Error* error) {
    if (!key) {
        MUPLogDebug("搜索 Key 不能为 nil");
        return std::nullopt;
    }
    plat::Dictionary params = withPage(vorgParams(), size, pageNum);
    params.set("org_id", asSigned(orgId));
    params.set("node_id", 0);
    params.set("user_id", asSigned(currentUid()));
    params.set("user_name", *key);
    auto rows = answerOf(
        [&](plat::Error* e) { return std::make_shared<VORGSearchUserDao>()->list(plat::Value(params), "", e); }, error);
    if (!rows) return std::nullopt;
    return UCUser::getUsersFromJsonDictionaryArray(*rows);
}

std::optional<UCOrgNodeList> VORGManager::getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                         std::int64_t pageNum, plat::Error* error) {
    plat::Dictionary params = vorgParams();
    params.set("__count", size);
    params.set("__start", pageNum);  // the page number as given, not multiplied
    params.set("org_id", asSigned(orgId));
    params.set("node_id", asSigned(nodeId));
    params.set("user_id", asSigned(currentUid()));
    auto rows = answerOf(
        [&](plat::Error* e) { return std::make_shared<VORGSubOrgNodeListDao>()->list(plat::Value(params), "", e); },
        error);
    if (!rows) return std::nullopt;
    return getOrgNodesFromJsonDictionaryArray(*rows);
}

std::optional<UCOrgNodeList> VORGManager::getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId,
                                                         plat::Error* error) {
    return getSubOrgNodes(orgId, nodeId, -1, 0, error);
}

std::shared_ptr<UCOrgNode> VORGManager::getOrgNode(std::uint64_t orgId, std::uint64_t nodeId, bool usingCache,
                                                   plat::Error* error) {
    plat::Dictionary params = vorgParams();
    params.set("org_id", asSigned(orgId));
    params.set("node_id", asSigned(nodeId));
    auto answer = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGOrgNodeDao>()->get(plat::Value(params), "", e, !usingCache);
        },
        error);
    return answer ? UCOrgNode::nodeWithJSONDictionary(*answer) : nullptr;
}

std::shared_ptr<UCUser> VORGManager::setCurrentNode(std::uint64_t nodeId, std::uint64_t orgId, plat::Error* error) {
    plat::Dictionary params = vorgParams();
    params.set("org_id", asSigned(orgId));
    params.set("user_id", asSigned(currentUid()));
    auto answer = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGSetCurrentNodeDao>()->patch(
                plat::Value::dictionary({{"node_id", asSigned(nodeId)}}), plat::Value(params), "", e);
        },
        error);
    return answer ? firstUser(*answer) : nullptr;
}

// Sign-in and tokens ------------------------------------------------------------------------

void VORGManager::loginWithUsername(const std::string& loginName, const std::string& password,
                                    const std::optional<std::string>& orgName, const std::optional<std::string>& imei,
                                    const std::optional<std::string>& deviceType,
                                    const std::optional<std::string>& deviceDescription, Success success,
                                    Failure failure) {
    if (loginName.empty() || password.empty()) {
        plat::Error error;
        UCSetRequireArgumentError(&error);
        if (failure) failure(error);
        return;
    }
    std::weak_ptr<VORGManager> weak = std::static_pointer_cast<VORGManager>(shared_from_this());
    plat::DispatchQueue::global()->async([=] {
        const std::string hash = stringByEncryptSaltMD5WithPasswordContent(password);
        auto strong = weak.lock();
        const std::uint64_t id = strong ? strong->vorganizationId() : 0;
        strong.reset();
        plat::DispatchQueue::main()->async([=] {
            plat::Dictionary body{{"login_name", loginName}, {"password", hash}};
            setIfGiven(body, "org_name", orgName);
            setIfGiven(body, "imei", imei);
            setIfGiven(body, "device_type", deviceType);
            setIfGiven(body, "device_desc", deviceDescription);
            std::make_shared<VORGLoginDao>()->postAsynchronous(
                plat::Value(body), plat::Value::dictionary({{"v_org_id", asSigned(id)}}), "",
                [success](const plat::Value& answer) {
                    if (success) success(answer);
                },
                [failure](const plat::Error& error) {
                    if (failure) failure(error);
                });
        });
    });
}

void VORGManager::loginWithUsername(const std::string& loginName, const std::string& password,
                                    const std::optional<std::string>& orgName, Success success, Failure failure) {
    loginWithUsername(loginName, password, orgName, std::nullopt, std::nullopt, std::nullopt, std::move(success),
                      std::move(failure));
}

void VORGManager::login(const std::string& loginName, const std::string& password,
                        const std::optional<std::string>& orgName, Success success, Failure failure) {
    loginWithUsername(loginName, password, orgName, std::move(success), std::move(failure));
}

plat::Value VORGManager::login(const std::string& account, const std::string& hashedPassword,
                               const std::optional<std::string>& orgName, plat::Error* error) {
    plat::Dictionary body{{"login_name", account}, {"password", hashedPassword}};
    setIfGiven(body, "org_name", orgName);
    return answerOf(
               [&](plat::Error* e) {
                   return std::make_shared<VORGLoginDao>()->post(plat::Value(body), plat::Value(vorgParams()), "", e);
               },
               error)
        .value_or(plat::Value());
}

plat::Value VORGManager::validateToken(const std::optional<std::string>& accessToken, plat::Error* error) {
    if (!accessToken || accessToken->empty()) {
        UCSetRequireArgumentError(error);
        return plat::Value();
    }
    const std::uint64_t id = vorganizationId();
    const std::string url = VORGEnvironment::currentAPIURL().value_or("") +
                            plat::format("/virtual_organizations/%@/tokens/%@/actions/valid", std::to_string(id),
                                         mup_URLEncodedString(*accessToken));
    plat::URLRequest request(url);
    request.setHTTPMethod("POST");
    const plat::Value mac =
        plat::Json::parse(UCManager::generateMACContentWithRequest(request, UCMacOutputStyle::JSON).value_or(""))
            .valueOr(plat::Value());
    const auto parsed = plat::URL::URLWithString(url);
    plat::Dictionary body{{"mac", mac["mac"].asString()},
                          {"nonce", mac["nonce"].asString()},
                          {"http_method", "POST"},
                          {"request_uri", parsed ? tdw_resourceURI(*parsed) : std::string()},
                          {"host", parsed ? tdw_resourceHost(*parsed) : std::string()}};
    plat::Dictionary params = vorgParams();
    params.set("access_token", *accessToken);
    return answerOf(
               [&](plat::Error* e) {
                   return std::make_shared<VORGTokenValidDao>()->post(plat::Value(body), plat::Value(params), "", e);
               },
               error)
        .value_or(plat::Value());
}

bool VORGManager::validateToken(plat::Error* error) {
    auto user = UCManager::getCurrentUser();
    std::optional<std::string> token;
    if (user && user->macToken()) token = user->macToken()->accessToken();
    plat::Error failure;
    validateToken(token, &failure);
    if (tdw_failed(failure)) {
        if (error) *error = failure;
        return false;
    }
    return true;
}

// SMS, password, mobile, registration ----------------------------------------------------------

bool VORGManager::sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType,
                                    const std::string& countryCode, const std::optional<std::string>& orgName,
                                    plat::Error* error) {
    if (mobile.empty()) {
        UCSetRequireArgumentError(error);
        return false;
    }
    plat::Dictionary body{{"mobile", mobile}, {"op_type", operationType}};
    setIfGiven(body, "country_code", countryCode);
    setIfGiven(body, "org_name", orgName);
    return answerOf(
               [&](plat::Error* e) {
                   return std::make_shared<VORGSendSMSCodeToUserDao>()->post(plat::Value(body),
                                                                             plat::Value(vorgParams()), "", e);
               },
               error)
        .has_value();
}

bool VORGManager::sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType,
                                    const std::optional<std::string>& orgName, plat::Error* error) {
    return sendSMSCodeToUser(mobile, operationType, std::string(), orgName, error);
}

bool VORGManager::sendSMSCodeToUser(const std::string& mobile, std::int64_t operationType, plat::Error* error) {
    return sendSMSCodeToUser(mobile, operationType, std::string(), std::nullopt, error);
}

bool VORGManager::resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                                plat::Error* error) {
    return resetPassword(password, mobile, smsCode, std::nullopt, error);
}

bool VORGManager::resetPassword(const std::string& password, const std::string& mobile, const std::string& smsCode,
                                const std::optional<std::string>& orgName, plat::Error* error) {
    if (password.empty() || mobile.empty() || smsCode.empty()) {
        UCSetRequireArgumentError(error);
        return false;
    }
    plat::Dictionary body{{"mobile", mobile},
                          {"mobile_code", smsCode},
                          {"new_password", stringByEncryptSaltMD5WithPasswordContent(password)}};
    setIfGiven(body, "org_name", orgName);
    return answerOf(
               [&](plat::Error* e) {
                   return std::make_shared<VORGResetPasswordDao>()->put(plat::Value(body), plat::Value(vorgParams()),
                                                                        "", e);
               },
               error)
        .has_value();
}

bool VORGManager::updateMobile(const std::string& mobile, const std::string& smsCode, const std::string& countryCode,
                               plat::Error* error) {
    if (mobile.empty() || smsCode.empty() || countryCode.empty()) {
        UCSetRequireArgumentError(error);
        return false;
    }
    plat::Dictionary params = vorgParams();
    params.set("user_id", asSigned(currentUid()));
    plat::Dictionary body{{"new_mobile", mobile}, {"mobile_code", smsCode}, {"country_code", countryCode}};
    return answerOf(
               [&](plat::Error* e) {
                   return std::make_shared<VORGUpdateMobileDao>()->put(plat::Value(body), plat::Value(params), "", e);
               },
               error)
        .has_value();
}

std::shared_ptr<UCUser> VORGManager::registerUser(const std::string& mobile, const std::string& password,
                                                  const std::string& smsCode, const std::string& countryCode,
                                                  const std::optional<std::string>& orgName, plat::Error* error) {
    plat::Dictionary body{{"mobile", mobile},
                          {"password", stringByEncryptSaltMD5WithPasswordContent(password)},
                          {"country_code", countryCode},
                          {"mobile_code", smsCode},
                          {"enable_status", 1}};
    setIfGiven(body, "org_name", orgName);
    auto answer = answerOf(
        [&](plat::Error* e) {
            return std::make_shared<VORGRegisterUserDao>()->post(plat::Value(body), plat::Value(vorgParams()), "", e);
        },
        error);
    return answer ? firstUser(*answer) : nullptr;
}
