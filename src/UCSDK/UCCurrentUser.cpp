#include "UCSDK/UCCurrentUser.h"

#include "TDWDataLayer/NSError+TDWHelper.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCUser.h"
#include "plat/StringUtils.h"

namespace {

std::mutex& abilityMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UCCurrentUserAbility>& abilitySlot() {
    static std::shared_ptr<UCCurrentUserAbility> ability;
    return ability;
}

/// A signed request of the user centre with its retry rules; Nil with the
/// error on failure.
plat::Value send(const std::string& method, const std::string& path, const plat::Value& body,
                 const plat::Dictionary& parameters, const std::string& modelClass, plat::Error* error) {
    return UCManager::performSigned(
        [&](plat::Error* failure) {
            auto dao = UCRestDao::withPath(path);
            if (method == "GET") return dao->get(plat::Value(parameters), modelClass, failure);
            if (method == "PUT") return dao->put(body, plat::Value(parameters), modelClass, failure);
            return dao->patch(body, plat::Value(parameters), modelClass, failure);
        },
        error);
}

}  // namespace

UCCurrentUser::UCCurrentUser(std::shared_ptr<UCUser> user, std::shared_ptr<UCMacToken> token)
    : user_(std::move(user)), uid_(user_ ? user_->uid() : 0), token_(std::move(token)) {}

std::shared_ptr<UCUser> UCCurrentUser::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

void UCCurrentUser::setUser(std::shared_ptr<UCUser> user) {
    const std::uint64_t uid = user ? user->uid() : 0;
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
    if (uid != 0) uid_ = uid;
}

std::uint64_t UCCurrentUser::uid() const {
    std::lock_guard lock(mutex_);
    return uid_;
}

std::shared_ptr<UCMacToken> UCCurrentUser::macToken() const {
    std::lock_guard lock(mutex_);
    return token_;
}

void UCCurrentUser::setMacToken(std::shared_ptr<UCMacToken> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

plat::Array UCCurrentUser::rolesArr() const {
    std::lock_guard lock(mutex_);
    return roles_;
}

void UCCurrentUser::setRolesArr(plat::Array roles) {
    std::lock_guard lock(mutex_);
    roles_ = std::move(roles);
}

void UCCurrentUser::injectCurrentUserAbility(std::shared_ptr<UCCurrentUserAbility> ability) {
    std::lock_guard lock(abilityMutex());
    abilitySlot() = std::move(ability);
}

std::shared_ptr<UCCurrentUserAbility> UCCurrentUser::injectedCurrentUserAbility() {
    std::lock_guard lock(abilityMutex());
    return abilitySlot();
}

std::shared_ptr<UCCurrentUserAbility> UCCurrentUser::abilityFor(UCCurrentUserAbility::Method method) const {
    auto ability = injectedCurrentUserAbility();
    return ability && (ability->injectMethodAvailable() & method) ? ability : nullptr;
}

std::string UCCurrentUser::getMobile(plat::Error* error) {
    plat::Value answer = send("GET", "/users/${user_id}/mobile", {}, {{"user_id", uid()}}, "", error);
    return answer["mobile"].asString();
}

bool UCCurrentUser::updateMobile(const std::string& mobile, const std::string& smsCode, const std::string& countryCode,
                                 plat::Error* error) {
    if (auto ability = abilityFor(UCCurrentUserAbility::UpdateMobile)) {
        return ability->updateMobile(mobile, smsCode, countryCode, error);
    }
    plat::Error failure;
    send("PUT", "/users/${user_id}/mobile",
         plat::Value(plat::Dictionary{{"new_mobile", mobile}, {"mobile_code", smsCode}, {"country_code", countryCode}}),
         {{"user_id", uid()}}, "", &failure);
    if (tdw_failed(failure) && error) *error = failure;
    return !tdw_failed(failure);
}

std::shared_ptr<UCUser> UCCurrentUser::setCurrentNode(std::uint64_t nodeId, std::uint64_t orgId, plat::Error* error) {
    if (auto ability = abilityFor(UCCurrentUserAbility::SetCurrentNode)) {
        return ability->setCurrentNode(nodeId, orgId, error);
    }
    UCUser::registerClass();
    auto record = user();
    const plat::Value orgInfo = record ? record->orgExInfo() : plat::Value();
    const std::int64_t userOrg = orgInfo["org_id"].isString()
                                     ? std::strtoll(orgInfo["org_id"].asString().c_str(), nullptr, 10)
                                     : orgInfo["org_id"].asInt();
    plat::Value answer = send("PATCH", "/organizations/${org_id}/users/${user_id}/current_node",
                              plat::Value(plat::Dictionary{{"node_id", nodeId}}),
                              {{"org_id", userOrg}, {"user_id", uid()}}, "UCUser", error);
    auto updated = answer.asObjectOf<UCUser>();
    if (updated) setUser(updated);
    return updated;
}

bool UCCurrentUser::updatePassword(const std::string& oldPassword, const std::string& newPassword, plat::Error* error) {
    if (plat::trimWhitespaceAndNewlines(oldPassword).empty() || plat::trimWhitespaceAndNewlines(newPassword).empty()) {
        return false;
    }
    plat::Error failure;
    plat::Value answer =
        send("PUT", "/users/${user_id}/password/actions/modify",
             plat::Value(plat::Dictionary{{"old_password", stringByEncryptSaltMD5WithPasswordContent(oldPassword)},
                                          {"new_password", stringByEncryptSaltMD5WithPasswordContent(newPassword)}}),
             {{"user_id", uid()}}, "", &failure);
    if (tdw_failed(failure)) {
        if (error) *error = failure;
        return false;
    }
    if (!UCManager::storeTokenAnswer(answer)) {
        if (error) {
            *error = plat::Error(
                UCErrorDomain, 0,
                plat::Dictionary{{plat::kLocalizedDescriptionKey, UC_TOKEN_REFRESH_FAILURE()->descriptionString()}});
        }
        return false;
    }
    return true;
}

bool UCCurrentUser::updateNickName(const std::string& nickName, plat::Error* error) {
    plat::Error failure;
    send("PATCH", "/users/${user_id}", plat::Value(plat::Dictionary{{"nick_name", nickName}}), {{"user_id", uid()}}, "",
         &failure);
    if (tdw_failed(failure)) {
        if (error) *error = failure;
        return false;
    }
    if (auto record = user()) record->setNickName(nickName);
    return true;
}

std::shared_ptr<UCUser> UCCurrentUser::updateUserExInfo(const plat::Dictionary& fields, const std::string& realm,
                                                        plat::Error* error) {
    if (fields.empty()) {
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    UCUser::registerClass();
    plat::Dictionary orgFields;
    plat::Dictionary realmFields;
    for (const auto& [name, value] : fields) {
        if (name.rfind("org.", 0) == 0) {
            orgFields.set(name.substr(4), value);
        } else if (!realm.empty()) {
            realmFields.set(realm + "." + name, value);
        }
    }
    plat::Dictionary body;
    if (!orgFields.empty()) body.set("org_exinfo", plat::Value(std::move(orgFields)));
    if (!realmFields.empty()) body.set("realm_exinfo", plat::Value(std::move(realmFields)));
    if (body.empty()) {  // only realm fields and no realm: nothing to change
        UCSetRequireArgumentError(error);
        return nullptr;
    }
    plat::Value answer =
        send("PATCH", "/users/${user_id}", plat::Value(std::move(body)), {{"user_id", uid()}}, "UCUser", error);
    return answer.asObjectOf<UCUser>();
}
