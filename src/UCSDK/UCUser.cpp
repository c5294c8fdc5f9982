#include "UCSDK/UCUser.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCOrgNode+UCOrganization.h"
#include "UCSDK/UCOrgNode.h"
#include "UCSDK/UCOrganization.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UserExinfoSearchModel.h"
#include "plat/ClassRegistry.h"
#include "plat/DispatchQueue.h"
#include "plat/Image.h"

namespace {

std::mutex& abilityMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UCUserAbility>& abilitySlot() {
    static std::shared_ptr<UCUserAbility> ability;
    return ability;
}

/// Some text, then "." or "__" (the realm-field pattern "^.+(\.|__)").
bool isRealmFieldKey(const std::string& key) {
    for (std::size_t i = 1; i < key.size(); ++i) {
        if (key[i] == '.' || (key[i] == '_' && i + 1 < key.size() && key[i + 1] == '_')) return true;
    }
    return false;
}

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

void UCUser::registerClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        UCOrgNode::registerClass();
        plat::ClassRegistry::shared()
            .define<UCUser>("UCUser", "Model")
            .property("uid", &UCUser::uid, &UCUser::setUid)
            .property("userName", &UCUser::userName, &UCUser::setUserName)
            .property("nickName", &UCUser::nickName, &UCUser::setNickName)
            .property("roleName", &UCUser::roleName, &UCUser::setRoleName)
            .property("nickNameFull", &UCUser::nickNameFull, &UCUser::setNickNameFull)
            .property("nickNameShort", &UCUser::nickNameShort, &UCUser::setNickNameShort)
            .property("realmExInfo", &UCUser::realmExInfo, &UCUser::setRealmExInfo)
            .property("orgExInfo", &UCUser::orgExInfo, &UCUser::setOrgExInfo)
            .property("isBindMobile", &UCUser::isBindMobile, &UCUser::setIsBindMobile);
        const auto text = plat::ValueTransformers::string();
        plat::ModelMapper::registerPropertyTable(
            "UCUser", {
                          {"uid", "user_id", plat::ValueTransformers::number()},
                          {"userName", "user_name", text},
                          {"nickName", "nick_name", text},
                          {"roleName", "role_name", text},
                          {"nickNameFull", "nick_name_full", text},
                          {"nickNameShort", "nick_name_short", text},
                          {"realmExInfo", "realm_exinfo"},
                          {"orgExInfo", "org_exinfo"},
                          {"isBindMobile", "isbind_mobile", plat::ValueTransformers::boolean()},
                      });
    });
}

std::shared_ptr<UCUser> UCUser::userWithJSONDictionary(const plat::Value& json) {
    registerClass();
    if (!json.isDictionary()) return nullptr;
    plat::Error error;
    return std::dynamic_pointer_cast<UCUser>(plat::ModelMapper::modelOfClass("UCUser", json, &error));
}

plat::Value UCUser::JSONDictionary() const {
    registerClass();
    plat::Error error;
    return plat::ModelMapper::JSONDictionaryFromModel(*this, &error);
}

#define UC_USER_FIELD(Type, getter, setter, member) \
    Type UCUser::getter() const {                   \
        std::lock_guard lock(mutex_);               \
        return member;                              \
    }                                               \
    void UCUser::setter(Type v) {                   \
        std::lock_guard lock(mutex_);               \
        member = std::move(v);                      \
    }
UC_USER_FIELD(std::uint64_t, uid, setUid, uid_)
UC_USER_FIELD(std::string, userName, setUserName, userName_)
UC_USER_FIELD(std::string, nickName, setNickName, nickName_)
UC_USER_FIELD(std::string, roleName, setRoleName, roleName_)
UC_USER_FIELD(std::string, nickNameFull, setNickNameFull, nickNameFull_)
UC_USER_FIELD(std::string, nickNameShort, setNickNameShort, nickNameShort_)
UC_USER_FIELD(plat::Value, realmExInfo, setRealmExInfo, realmExInfo_)
UC_USER_FIELD(plat::Value, orgExInfo, setOrgExInfo, orgExInfo_)
UC_USER_FIELD(bool, isBindMobile, setIsBindMobile, isBindMobile_)
UC_USER_FIELD(std::shared_ptr<UCOrgNode>, orgNode, setOrgNode, orgNode_)
#undef UC_USER_FIELD

void UCUser::injectAbility(std::shared_ptr<UCUserAbility> ability) {
    std::lock_guard lock(abilityMutex());
    abilitySlot() = std::move(ability);
}

std::shared_ptr<UCUserAbility> UCUser::injectedAbility() {
    std::lock_guard lock(abilityMutex());
    return abilitySlot();
}

void UCUser::checkDetail(const std::optional<std::string>& realmArgument) {
    std::lock_guard lock(mutex_);
    const std::string realm = realmArgument.value_or("");
    if (loadedRealms_.count(realm)) return;

    // The user, from the injected ability or the user centre; failures are
    // not reported (the next call tries again).
    std::shared_ptr<UCUser> read;
    auto ability = injectedAbility();
    if (ability) {
        read = ability->getUserById(uid_, realm, nullptr);
    } else {
        plat::Error error;
        plat::Value answer = UCRestDao::withPath("/users/${user_id}?realm=${realm}")
                                 ->get(plat::Dictionary{{"user_id", uid_}, {"realm", realm}}, "UCUser", &error);
        read = answer.asObjectOf<UCUser>();
    }
    if (read && read.get() != this) {
        userName_ = read->userName();
        nickName_ = read->nickName();
        realmExInfo_ = read->realmExInfo();
        orgExInfo_ = read->orgExInfo();
    }

    // The organisation node: mapped from the organisation fields, then the
    // full node when both ids are known.
    auto node = UCOrgNode::nodeWithJSONDictionary(orgExInfo_);
    if (node && node->orgId() != 0 && node->nodeId() != 0) {
        std::shared_ptr<UCOrgNode> full;
        if (ability) {
            full = ability->getOrgNode(node->orgId(), node->nodeId(), true, nullptr);
        } else {
            plat::Error error;
            full =
                UCRestDao::withPath("/organizations/${org_id}/orgnodes/${node_id}")
                    ->get(plat::Dictionary{{"org_id", node->orgId()}, {"node_id", node->nodeId()}}, "UCOrgNode", &error)
                    .asObjectOf<UCOrgNode>();
        }
        if (full) node = full;
    }
    if (node) orgNode_ = node;
    if (orgNode_) loadedRealms_.insert(realm);
}

std::optional<plat::Dictionary> UCUser::getUserExInfo(const std::optional<std::string>& realmArgument) {
    std::lock_guard lock(mutex_);
    checkDetail(realmArgument);
    const plat::Dictionary* fields = realmExInfo_.getDictionary();
    if (!fields || fields->empty()) return std::nullopt;
    const std::string realm = realmArgument.value_or("");
    if (realm.empty()) return *fields;
    plat::Dictionary taken;
    const std::string realmDot = realm + ".";
    for (const auto& [key, value] : *fields) {
        if (key.compare(0, realm.size(), realm) != 0) continue;
        taken.set(replacedAll(key, realmDot, ""), value);
    }
    return taken;
}

plat::Dictionary UCUser::getUserExInfo(const std::optional<std::vector<std::string>>& names,
                                       const std::optional<std::string>& realm) {
    plat::Dictionary all = getUserExInfo(realm).value_or(plat::Dictionary{});
    if (!names) return all;
    plat::Dictionary narrowed;
    for (const auto& name : *names) {
        if (const plat::Value* value = all.find(name)) narrowed.set(name, *value);
    }
    return narrowed;
}

std::shared_ptr<UCOrgNode> UCUser::getOrgNode() {
    std::lock_guard lock(mutex_);
    checkDetail(std::nullopt);
    return orgNode_;
}

std::shared_ptr<UCOrganization> UCUser::getOrganization() {
    auto node = getOrgNode();
    return node ? getOrganizationWithError(*node, nullptr) : nullptr;
}

std::shared_ptr<UCOrganization> UCUser::organization() {
    std::lock_guard lock(mutex_);
    if (!organization_) organization_ = getOrganization();
    return organization_;
}

void UCUser::setOrganization(std::shared_ptr<UCOrganization> organization) {
    std::lock_guard lock(mutex_);
    organization_ = std::move(organization);
}

void UCUser::triggerOriganizationSynchronize() {
    auto self = std::static_pointer_cast<UCUser>(weak_from_this().lock());
    if (!self) {
        // A record not held by a shared pointer cannot outlive this call.
        if (auto held = organization()) held->triggerSynchronize();
        return;
    }
    plat::DispatchQueue::global()->async([self] {
        if (auto held = self->organization()) held->triggerSynchronize();
    });
}

std::string UCUser::getAvatarWithRealm(const std::optional<std::string>& realm, std::int64_t size) const {
    return UCManager::getAvatarWithUid(uid(), realm, size).value_or("");
}

bool UCUser::setAvatar(const std::shared_ptr<plat::Image>& image, const std::optional<std::string>& realm,
                       plat::Error* error) const {
    auto jpeg = plat::imageJPEGRepresentation(image, 1.0);
    if (!jpeg) {
        UCSetRequireArgumentError(error);
        return false;
    }
    return UCManager::uploadAvatar(uid(), *jpeg, realm, error);
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCUser::searchUsersByScopeType(
    const std::string& scopeType, const std::string& scopeValue, const std::vector<std::string>& propertyNames,
    const std::vector<plat::Value>& propertyValues, const std::vector<std::string>& operators,
    const std::string& orderProperty, const std::string& orderType, std::int64_t size, std::int64_t pageNum,
    plat::Error* error) {
    if (propertyNames.size() != propertyValues.size() || propertyNames.size() != operators.size()) {
        UCSetRequireArgumentError(error);
        return std::nullopt;
    }
    UserExinfoSearchModel model;
    model.scopeType = scopeType;
    model.scopeValue = scopeValue;
    model.orderProperty = orderProperty;
    model.orderType = orderType;
    model.size = size;
    model.pageNum = pageNum;
    std::vector<UCManager::SearchProperty> properties;
    for (size_t i = 0; i < propertyNames.size(); ++i) {
        properties.push_back({propertyNames[i], propertyValues[i], operators[i]});
    }
    return UCManager::searchUser(properties, model, error);
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCUser::searchUsersByRealm(
    const std::string& realm, const std::vector<std::string>& propertyNames,
    const std::vector<plat::Value>& propertyValues, const std::vector<std::string>& operators,
    const std::string& orderProperty, bool isAscending, std::int64_t size, std::int64_t pageNum, plat::Error* error) {
    return searchUsersByScopeType("realm", realm, propertyNames, propertyValues, operators, orderProperty,
                                  isAscending ? "asc" : "desc", size, pageNum, error);
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCUser::searchUsersByOrgId(
    std::uint64_t orgId, const std::vector<std::string>& propertyNames, const std::vector<plat::Value>& propertyValues,
    const std::vector<std::string>& operators, const std::string& orderProperty, bool isAscending, std::int64_t size,
    std::int64_t pageNum, plat::Error* error) {
    return searchUsersByScopeType("org", std::to_string(orgId), propertyNames, propertyValues, operators, orderProperty,
                                  isAscending ? "asc" : "desc", size, pageNum, error);
}

bool UCUser::isOrganizationFirstIncrementFinished() {
    auto held = organization();
    return held && held->isFirstIncrementFinished();
}

bool UCUser::isSynchronize() {
    auto held = organization();
    return held && held->isSynchronize();
}

std::shared_ptr<UCOrgNode> UCUser::getUserOrgNode(std::uint64_t orgId, plat::Error* error) {
    UCOrgNode::registerClass();
    return UCRestDao::withPath("/organizations/${org_id}/users/${user_id}/orgnode")
        ->get(plat::Dictionary{{"org_id", orgId}, {"user_id", uid()}}, "UCOrgNode", error)
        .asObjectOf<UCOrgNode>();
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCUser::getUsersByUserIds(const std::vector<std::uint64_t>& ids,
                                                                              const std::optional<std::string>& realm,
                                                                              plat::Error* error) {
    if (ids.empty()) return std::nullopt;
    registerClass();
    plat::Array body;
    for (std::uint64_t id : ids) body.push_back(plat::Value(plat::Dictionary{{"user_id", id}}));
    plat::Error failure;
    plat::Value answer =
        UCRestDao::withPath("/users/actions/query?realm=${realm}")
            ->post(plat::Value(std::move(body)), plat::Dictionary{{"realm", realm.value_or("")}}, "UCUser", &failure);
    if (!failure.domain().empty()) {
        if (error) *error = failure;
        return std::nullopt;
    }
    std::vector<std::shared_ptr<UCUser>> users;
    if (auto one = answer.asObjectOf<UCUser>()) users.push_back(one);
    for (const auto& item : answer.asArray()) {
        if (auto user = item.asObjectOf<UCUser>()) users.push_back(user);
    }
    return users;
}

std::optional<std::vector<std::shared_ptr<UCUser>>> UCUser::getUsersFromJsonDictionaryArray(const plat::Value& list) {
    if (!list.isArray()) return std::nullopt;
    registerClass();
    std::vector<std::shared_ptr<UCUser>> users;
    for (const auto& element : list.asArray()) {
        if (auto existing = element.asObjectOf<UCUser>()) {
            MUPLogDebug("getOrgNodesFromJsonDictionaryArray has UCUser object");
            users.push_back(existing);
            continue;
        }
        const plat::Dictionary* json = element.getDictionary();
        if (!json) return std::nullopt;
        auto user = userWithJSONDictionary(element);
        if (!user) user = std::make_shared<UCUser>();
        plat::Dictionary orgFields;
        plat::Dictionary realmFields;
        for (const auto& [key, value] : *json) {
            if (key.rfind("org__", 0) == 0) {
                orgFields.set(key.substr(5), value);
            } else if (key.rfind("org.", 0) == 0) {
                orgFields.set(key.substr(4), value);
            } else if (isRealmFieldKey(key)) {
                realmFields.set(replacedAll(key, "__", "."), value);
            }
        }
        // The record's own fields win over the collected ones.
        if (const auto* own = user->orgExInfo().getDictionary()) orgFields.merge(*own);
        if (!orgFields.empty()) user->setOrgExInfo(plat::Value(std::move(orgFields)));
        if (const auto* own = user->realmExInfo().getDictionary()) realmFields.merge(*own);
        if (!realmFields.empty()) user->setRealmExInfo(plat::Value(std::move(realmFields)));
        users.push_back(std::move(user));
    }
    return users;
}
