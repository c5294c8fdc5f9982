#include "UCSDK/UCOrganization.h"

#include <algorithm>
#include <limits>
#include <map>

#include "TDWDataLayer/NSError+TDWHelper.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPPredicate.h"
#include "TDWDataLayer/TDWIncrementCacheDao.h"
#include "TDWDataLayer/TDWListDataRetrieveListener.h"
#include "UCSDK/UCDaoFactory.h"
#include "UCSDK/UCDelegateObject.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCOrgNode+UCOrganization.h"
#include "UCSDK/UCOrganizationDaos.h"
#include "UCSDK/UCOrganizationUserTotals.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCUser.h"
#include "plat/ClassRegistry.h"
#include "plat/Clock.h"
#include "plat/DateFormatter.h"
#include "plat/ScopeExit.h"
#include "plat/StringUtils.h"
#include "plat/UserDefaults.h"

namespace {

std::mutex gInjectionMutex;
std::shared_ptr<UCOrgNodeAbility> gAbility;  // guarded by gInjectionMutex; shares the injected object

/// The fields of a user row that a cache search looks in.
constexpr const char* kSearchFields[] = {"nick_name_full",      "nick_name_short",     "nick_name",
                                         "user_name",           "org__org_user_code",  "org__real_name",
                                         "org__real_name_full", "org__real_name_short"};

/// The rows a cache read asks for: size -1 asks for the whole list.
std::int64_t cachePageSize(std::int64_t size) { return size < 0 ? std::numeric_limits<std::int32_t>::max() : size; }

std::uint64_t unsignedOf(const plat::Value& value) {
    if (const std::string* text = value.getString()) {
        try {
            return std::stoull(*text);
        } catch (...) {
            return 0;
        }
    }
    return static_cast<std::uint64_t>(value.asInt());
}

}  // namespace

// Mapping --------------------------------------------------------------------------

void UCOrganization::registerClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<UCOrganization>("UCOrganization", "Model")
            .property("orgId", &UCOrganization::orgId, &UCOrganization::setOrgId)
            .property("orgName", &UCOrganization::orgName, &UCOrganization::setOrgName)
            .property("orgFullName", &UCOrganization::orgFullName, &UCOrganization::setOrgFullName)
            .property("orgExinfo", &UCOrganization::orgExinfo, &UCOrganization::setOrgExinfo);
        const auto text = plat::ValueTransformers::string();
        plat::ModelMapper::registerPropertyTable("UCOrganization",
                                                 {{"orgId", "org_id", plat::ValueTransformers::number()},
                                                  {"orgName", "org_name", text},
                                                  {"orgFullName", "org_full_name", text},
                                                  {"orgExinfo", "org_exinfo", nullptr}});
    });
}

std::shared_ptr<UCOrganization> UCOrganization::organizationWithJSONDictionary(const plat::Value& json) {
    registerClass();
    if (!json.isDictionary()) return nullptr;
    plat::Error error;
    return std::dynamic_pointer_cast<UCOrganization>(plat::ModelMapper::modelOfClass("UCOrganization", json, &error));
}

std::vector<std::shared_ptr<UCOrganization>> UCOrganization::organizationsWithJSONArray(const plat::Value& list) {
    std::vector<std::shared_ptr<UCOrganization>> out;
    if (const plat::Array* items = list.getArray()) {
        for (const auto& item : *items) {
            if (auto organization = organizationWithJSONDictionary(item)) out.push_back(std::move(organization));
        }
    }
    return out;
}

// Fields ---------------------------------------------------------------------------

std::uint64_t UCOrganization::orgId() const {
    std::lock_guard lock(mutex_);
    return orgId_;
}
void UCOrganization::setOrgId(std::uint64_t v) {
    std::lock_guard lock(mutex_);
    orgId_ = v;
}
std::string UCOrganization::orgName() const {
    std::lock_guard lock(mutex_);
    return orgName_;
}
void UCOrganization::setOrgName(std::string v) {
    std::lock_guard lock(mutex_);
    orgName_ = std::move(v);
}
std::string UCOrganization::orgFullName() const {
    std::lock_guard lock(mutex_);
    return orgFullName_;
}
void UCOrganization::setOrgFullName(std::string v) {
    std::lock_guard lock(mutex_);
    orgFullName_ = std::move(v);
}
plat::Value UCOrganization::orgExinfo() const {
    std::lock_guard lock(mutex_);
    return orgExinfo_;
}
void UCOrganization::setOrgExinfo(plat::Value v) {
    std::lock_guard lock(mutex_);
    orgExinfo_ = std::move(v);
}
std::vector<MUPSortDescriptor> UCOrganization::nodeSortDescriptors() const {
    std::lock_guard lock(mutex_);
    return nodeSortDescriptors_;
}
void UCOrganization::setNodeSortDescriptors(std::vector<MUPSortDescriptor> v) {
    std::lock_guard lock(mutex_);
    nodeSortDescriptors_ = std::move(v);
}
std::vector<MUPSortDescriptor> UCOrganization::userSortDescriptors() const {
    std::lock_guard lock(mutex_);
    return userSortDescriptors_;
}
void UCOrganization::setUserSortDescriptors(std::vector<MUPSortDescriptor> v) {
    std::lock_guard lock(mutex_);
    userSortDescriptors_ = std::move(v);
}
std::shared_ptr<TDWListDataRetrieveListener> UCOrganization::listDataListener() const {
    std::lock_guard lock(mutex_);
    return listDataListener_;
}
std::shared_ptr<TDWCacheDao> UCOrganization::listDao() const {
    std::lock_guard lock(mutex_);
    return listDao_;
}

// Synchronisation state -----------------------------------------------------------------

/// What every organisation object of one organisation shares for one signed-in
/// member: the synchronisation flags and the incremental caches.
struct UCOrganizationSyncState {
    std::atomic<bool> isSynchronize{false};
    std::atomic<bool> isFirstIncrementFinishedStore{false};
    const std::shared_ptr<TDWIncrementCacheDao> nodes = std::make_shared<OrganizationAllNodeListIncrementDao>();
    const std::shared_ptr<TDWIncrementCacheDao> users = std::make_shared<OrganizationUserIncrementDao>();
};

namespace {

using SyncKey = std::pair<std::string, std::uint64_t>;  // (member, organisation id)

std::mutex gSyncStatesMutex;
std::map<SyncKey, std::weak_ptr<UCOrganizationSyncState>> gSyncStates;  // guarded by gSyncStatesMutex

/// The state of (member, organisation), made when no object holds one.
std::shared_ptr<UCOrganizationSyncState> sharedSyncState(const SyncKey& key) {
    std::lock_guard lock(gSyncStatesMutex);
    for (auto it = gSyncStates.begin(); it != gSyncStates.end();) {
        it = it->second.expired() ? gSyncStates.erase(it) : std::next(it);
    }
    if (auto held = gSyncStates[key].lock()) return held;
    auto made = std::make_shared<UCOrganizationSyncState>();
    gSyncStates[key] = made;
    return made;
}

}  // namespace

std::shared_ptr<UCOrganizationSyncState> UCOrganization::syncState() const {
    SyncKey key{UCDelegateObject::memberSeq(), orgId()};
    std::lock_guard lock(mutex_);
    if (!syncState_ || syncStateKey_ != key) {
        syncState_ = sharedSyncState(key);
        syncStateKey_ = std::move(key);
    }
    return syncState_;
}

bool UCOrganization::isSynchronize() const { return syncState()->isSynchronize.load(); }

bool UCOrganization::isFirstIncrementFinishedStore() const { return syncState()->isFirstIncrementFinishedStore.load(); }

std::shared_ptr<TDWIncrementCacheDao> UCOrganization::nodeIncrementDao() { return syncState()->nodes; }

std::shared_ptr<TDWIncrementCacheDao> UCOrganization::userIncrementDao() { return syncState()->users; }

std::shared_ptr<TDWIncrementCacheDao> UCOrganization::searchable(std::shared_ptr<TDWIncrementCacheDao> cache) const {
    cache->bindListArguments(orgParams());
    return cache;
}

plat::Value UCOrganization::orgParams() const {
    return plat::Value::dictionary({{"org_id", static_cast<std::int64_t>(orgId())}, {"realm", ""}});
}

// Sorting ----------------------------------------------------------------------------

template <class T>
void UCOrganization::sortObjects(std::vector<std::shared_ptr<T>>& objects,
                                 const std::vector<MUPSortDescriptor>& descriptors) {
    if (descriptors.empty()) return;
    auto& registry = plat::ClassRegistry::shared();
    std::stable_sort(objects.begin(), objects.end(), [&](const auto& a, const auto& b) {
        for (const MUPSortDescriptor& descriptor : descriptors) {
            const plat::Value x = registry.valueForKey(*a, descriptor.key);
            const plat::Value y = registry.valueForKey(*b, descriptor.key);
            int order = descriptor.comparator ? descriptor.comparator(x, y) : mupCompareValues(x, y).value_or(0);
            if (!descriptor.ascending) order = -order;
            if (order != 0) return order < 0;
        }
        return false;
    });
}
template void UCOrganization::sortObjects(UCOrgNodeList&, const std::vector<MUPSortDescriptor>&);
template void UCOrganization::sortObjects(UCUserList&, const std::vector<MUPSortDescriptor>&);

std::optional<UCOrgNodeList> UCOrganization::sortedNodes(std::optional<UCOrgNodeList> nodes) const {
    if (nodes) sortObjects(*nodes, nodeSortDescriptors());
    return nodes;
}

std::optional<UCUserList> UCOrganization::sortedUsers(std::optional<UCUserList> users) const {
    if (users) sortObjects(*users, userSortDescriptors());
    return users;
}

// Sources ----------------------------------------------------------------------------

std::optional<UCOrgNodeList> UCOrganization::nodesFromServer(const std::shared_ptr<TDWCacheDao>& dao,
                                                             const plat::Value& params, plat::Error* error) {
    plat::Error failure;
    plat::Value rows = dao->list(params, "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return std::nullopt;
    }
    return getOrgNodesFromJsonDictionaryArray(rows);
}

std::optional<UCUserList> UCOrganization::usersFromServer(const std::shared_ptr<TDWCacheDao>& dao,
                                                          const plat::Value& params, plat::Error* error) {
    plat::Error failure;
    plat::Value rows = dao->list(params, "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return std::nullopt;
    }
    return UCUser::getUsersFromJsonDictionaryArray(rows);
}

std::optional<UCUserList> UCOrganization::usersFromCache(const TDWCacheCondition& condition, std::int64_t page,
                                                         std::int64_t size) {
    auto users = UCUser::getUsersFromJsonDictionaryArray(
        searchable(userIncrementDao())->searchListCache(condition, page, cachePageSize(size)));
    MUPLogDebug("Retrive: %td person", static_cast<std::int64_t>(users ? users->size() : 0));
    return users;
}

UCOrgNodeList UCOrganization::orgNodesWithJSONArray(const plat::Value& rows) {
    UCOrgNodeList nodes = getOrgNodesFromJsonDictionaryArray(rows).value_or(UCOrgNodeList{});
    for (const auto& node : nodes) {
        if (auto amount = UCOrganizationUserTotals::userAmount(static_cast<std::int64_t>(node->nodeId()))) {
            node->setUserAmount(*amount);
        }
    }
    return nodes;
}

TDWCacheCondition UCOrganization::memberIDCondition() {
    return TDWCacheCondition::equals("_member_id", plat::Value(UCDelegateObject::memberSeq()));
}

// List queries -----------------------------------------------------------------------

std::optional<UCOrgNodeList> UCOrganization::getSubOrgNodesWithSize(std::int64_t size, std::int64_t pageNum,
                                                                    plat::Error* error) {
    if (auto ability = injectedAbility()) return sortedNodes(ability->getSubOrgNodes(orgId(), 0, size, pageNum, error));
    if (canUseIncrementDao()) {
        auto top = TDWCacheCondition::allOf({memberIDCondition(), TDWCacheCondition::equals("parent_id", 0)});
        return sortedNodes(
            orgNodesWithJSONArray(searchable(nodeIncrementDao())->searchListCache(top, 0, cachePageSize(size))));
    }
    auto params = plat::Value::dictionary(
        {{"__count", size}, {"__page", pageNum}, {"org_id", static_cast<std::int64_t>(orgId())}, {"node_id", 0}});
    return sortedNodes(nodesFromServer(std::make_shared<UCOrgNodeDao>(), params, error));
}

std::optional<UCUserList> UCOrganization::getUserWithSize(std::int64_t size, std::int64_t pageNum, plat::Error* error) {
    if (auto ability = injectedAbility()) return sortedUsers(ability->getSubUsers(orgId(), 0, size, pageNum, error));
    if (canUseIncrementDao()) {
        auto root = TDWCacheCondition::allOf({memberIDCondition(), TDWCacheCondition::equals("org__node_id", 0)});
        return sortedUsers(usersFromCache(root, 0, size));
    }
    auto params = plat::Value::dictionary(
        {{"__count", size}, {"__page", pageNum}, {"org_id", static_cast<std::int64_t>(orgId())}, {"node_id", 0}});
    return sortedUsers(usersFromServer(std::make_shared<UCOrgNodeUserDao>(), params, error));
}

std::optional<UCUserList> UCOrganization::getAllUserWithSize(std::int64_t size, std::int64_t pageNum,
                                                             plat::Error* error) {
    if (canUseIncrementDao()) return sortedUsers(usersFromCache(TDWCacheCondition::all(), 0, size));
    auto params = plat::Value::dictionary({{"org_id", static_cast<std::int64_t>(orgId())},
                                           {"node_id", 0},
                                           {"__count", size},
                                           {"__timestamp", "0"},
                                           {"__start", size * pageNum}});
    plat::Error failure;
    plat::Value answer = std::make_shared<OrganizationAllUserDao>()->get(params, "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return std::nullopt;
    }
    return sortedUsers(UCUser::getUsersFromJsonDictionaryArray(answer["items"]));
}

std::optional<UCUserList> UCOrganization::searchUsersWithKey(const std::optional<std::string>& key, std::int64_t size,
                                                             std::int64_t pageNum, plat::Error* error) {
    if (auto ability = injectedAbility()) return sortedUsers(ability->searchUsers(orgId(), key, size, pageNum, error));
    const std::string trimmed = plat::trimWhitespaceAndNewlines(key.value_or(""));
    if (canUseIncrementDao()) {
        std::vector<TDWCacheCondition> anyField;
        for (const char* field : kSearchFields) anyField.push_back(TDWCacheCondition::contains(field, trimmed));
        auto condition = TDWCacheCondition::allOf({memberIDCondition(), TDWCacheCondition::anyOf(std::move(anyField))});
        return sortedUsers(usersFromCache(condition, pageNum, size));
    }
    // The binder percent-encodes query values once; the key goes in as text.
    auto params = plat::Value::dictionary({{"__count", size},
                                           {"__page", pageNum},
                                           {"org_id", static_cast<std::int64_t>(orgId())},
                                           {"node_id", 0},
                                           {"user_name", key.value_or("")}});
    return sortedUsers(usersFromServer(std::make_shared<UCOrgNodeUserSearchDao>(), params, error));
}

std::optional<UCOrgNodeList> UCOrganization::searchOrgNodesWithKey(const std::optional<std::string>& key,
                                                                   std::int64_t size, std::int64_t pageNum,
                                                                   plat::Error* error) {
    auto params = plat::Value::dictionary({{"__count", size},
                                           {"__page", pageNum},
                                           {"org_id", static_cast<std::int64_t>(orgId())},
                                           {"node_id", 0},
                                           {"node_name", key.value_or("")}});
    return sortedNodes(nodesFromServer(std::make_shared<UCOrgNodeSearchDao>(), params, error));
}

std::optional<UCOrgNodeList> UCOrganization::getOrganizationNextOrgNodeWith(std::int64_t size, std::int64_t pageNum,
                                                                            plat::Error* error) {
    auto params = plat::Value::dictionary(
        {{"__count", size}, {"__page", pageNum}, {"org_id", static_cast<std::int64_t>(orgId())}});
    return sortedNodes(nodesFromServer(std::make_shared<OrganizationAllNodesListDao>(), params, error));
}

// Counts -----------------------------------------------------------------------------

std::int64_t UCOrganization::countOf(const std::shared_ptr<TDWCacheDao>& dao, const char* field) {
    plat::Error failure;
    plat::Value answer =
        dao->get(plat::Value::dictionary({{"org_id", static_cast<std::int64_t>(orgId())}}), "", &failure, true);
    if (tdw_failed(failure) || !answer[field].isNumber()) {
        MUPLogError("organisation %@ count \"%@\" failed: %@", static_cast<std::int64_t>(orgId()), field,
                    failure.description());
        return -1;
    }
    return answer[field].asInt();
}

std::int64_t UCOrganization::getOrganizationAllNodesCount() {
    return countOf(std::make_shared<OrganizationAllNodesCountDao>(), "node_amount");
}

std::int64_t UCOrganization::getOrganizationAllUsersCount() {
    return countOf(std::make_shared<OrganizationAllUsersCountDao>(), "user_amount");
}

// Listener-based reads -----------------------------------------------------------------

void UCOrganization::setListDao(std::shared_ptr<TDWCacheDao> dao,
                                std::shared_ptr<TDWListDataRetrieveListener> listener) {
    std::lock_guard lock(mutex_);
    listDao_ = std::move(dao);
    listDataListener_ = std::move(listener);
}

void UCOrganization::retrieveOrgListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                                     bool /*isForceRequest: always forced*/) {
    auto dao = UCDaoFactory::OrginazationNextNodeCacheDao();
    setListDao(dao, listener);
    dao->retrieveListDataWithListener(listener,
                                      plat::Value::dictionary({{"org_id", static_cast<std::int64_t>(orgId())}}), true);
}

void UCOrganization::retrieveUserListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener,
                                                      bool /*isForceRequest: always forced*/) {
    auto dao = UCDaoFactory::OrginazationNextUserCacheDao();
    setListDao(dao, listener);
    dao->retrieveListDataWithListener(listener, orgParams(), true);
}

std::shared_ptr<TDWCacheDao> UCOrganization::listDaoLike(std::shared_ptr<TDWCacheDao> made) const {
    auto current = listDao();
    return current && current->className() == made->className() ? current : made;
}

void UCOrganization::nextPageOrgListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener) {
    auto dao = listDaoLike(UCDaoFactory::OrginazationNextNodeCacheDao());
    setListDao(dao, listener);
    dao->nextPageWithListener(listener);
}

void UCOrganization::nextPageUserListDataWithListener(const std::shared_ptr<TDWListDataRetrieveListener>& listener) {
    auto dao = listDaoLike(UCDaoFactory::OrginazationNextUserCacheDao());
    setListDao(dao, listener);
    dao->nextPageWithListener(listener);
}

void UCOrganization::setLocal(bool local) { UCDaoFactory::incrementStatus(local); }

// Incremental synchronisation --------------------------------------------------------------

bool UCOrganization::canUseIncrementDao() {
    return enableIncrementUpdate() && isFirstIncrementFinished() && !isSynchronize() &&
           UCManager::canUseOrganizationIncrement();
}

bool UCOrganization::isFirstIncrementFinished() {
    auto state = syncState();
    if (!state->isFirstIncrementFinishedStore) {
        const plat::Value params = orgParams();
        const bool finished =
            state->nodes->isFirstIncrementFinished(params) && state->users->isFirstIncrementFinished(params);
        if (finished) state->isFirstIncrementFinishedStore = true;
    }
    return state->isFirstIncrementFinishedStore && !state->isSynchronize;
}

void UCOrganization::triggerSynchronize() {
    if (!UCManager::canUseOrganizationIncrement()) return;
    auto state = syncState();
    bool idle = false;
    if (!state->isSynchronize.compare_exchange_strong(idle, true)) return;
    plat::ScopeExit finished([state] { state->isSynchronize = false; });  // also when a definition is missing
    MUPLogDebug("开始组织树增量获取");
    const plat::Value params = orgParams();
    auto nodes = state->nodes;
    auto users = state->users;
    for (const auto& dao : {nodes, users}) {
        if (auto done = dao->triggerSynchronize(params); !done) {
            MUPLogError("organisation increment of %@ failed: %@", dao->className(), done.error().description());
        }
    }
    const bool tableExists = UCOrganizationUserTotals::tableExists();
    const bool today = isLastUpdatedToday();
    if (!today || nodes->isTickChanged() || users->isTickChanged() || !tableExists) calculateUsersSum();
    MUPLogDebug("结束组织树增量获取");
}

bool UCOrganization::isLastUpdatedToday() {
    const std::string today = plat::DateFormatter("yyyy-MM-dd").stringFromDate(plat::Date::now());
    auto defaults = plat::UserDefaults::standard();
    if (defaults->stringForKey(kLastUpdatedTimeKey) == today) return true;
    (void)defaults->setString(today, kLastUpdatedTimeKey);
    return false;
}

void UCOrganization::calculateUsersSum() {
    auto top =
        TDWCacheCondition::allOf({TDWCacheCondition::equals("parent_id", 0),
                                  TDWCacheCondition::equals("_member_id", plat::Value(UCDelegateObject::memberSeq()))});
    const plat::Value rows = searchable(nodeIncrementDao())->searchListCache(top, 0, kTreeReadSize);
    searchable(userIncrementDao());
    if (!UCOrganizationUserTotals::createTableIfNeeded()) return;
    ++totalsWalkCount_;
    std::vector<std::int64_t> visited;
    for (const auto& row : rows.asArray())
        calculateUsers(row["node_id"].asDouble(), row["parent_id"].asDouble(), visited);
}

std::int64_t UCOrganization::calculateUsersWithNodeID(double nodeId, double parentId) {
    searchable(nodeIncrementDao());
    searchable(userIncrementDao());
    std::vector<std::int64_t> visited;
    return calculateUsers(nodeId, parentId, visited);
}

std::int64_t UCOrganization::calculateUsers(double nodeId, double parentId, std::vector<std::int64_t>& visited) {
    const auto node = static_cast<std::int64_t>(nodeId);
    if (std::find(visited.begin(), visited.end(), node) != visited.end()) return 0;
    visited.push_back(node);
    const auto member = memberIDCondition();
    const plat::Value children = nodeIncrementDao()->searchListCache(
        TDWCacheCondition::allOf({member, TDWCacheCondition::equals("parent_id", node)}), 0, kTreeReadSize);
    std::int64_t total = userIncrementDao()->searchCountForListCache(
        TDWCacheCondition::allOf({member, TDWCacheCondition::equals("org__node_id", node)}));
    for (const auto& child : children.asArray()) {
        total += calculateUsers(child["node_id"].asDouble(), child["parent_id"].asDouble(), visited);
    }
    writeDataWithNodeID(nodeId, parentId, total);
    return total;
}

bool UCOrganization::writeDataWithNodeID(double nodeId, double parentId, std::int64_t userCount) {
    return UCOrganizationUserTotals::write(static_cast<std::int64_t>(nodeId), static_cast<std::int64_t>(parentId),
                                           userCount);
}

// Class operations --------------------------------------------------------------------------

std::uint64_t UCOrganization::getOrgIDWithName(const std::string& name, plat::Error* error) {
    plat::Error failure;
    plat::Value answer = UCRestDao::withPath("/organizations/actions/query")
                             ->post(plat::Value::dictionary({{"org_name", name}}), plat::Value(), "", &failure);
    if (tdw_failed(failure)) {
        tdw_setError(error, failure);
        return 0;
    }
    return unsignedOf(answer["org_id"]);
}

void UCOrganization::injectOrganization(const std::shared_ptr<plat::Object>& object) {
    if (!object) return;
    auto ability = std::dynamic_pointer_cast<UCOrgNodeAbility>(object);
    if (!ability) {
        MUPLogError("Organization 能力注入: 注入实例需实现 UCOrgNodeAbility 协议");
        return;
    }
    std::lock_guard lock(gInjectionMutex);
    if (gAbility) {
        MUPLogError("Organization 能力注入: 已完成注入，无法再次注入");
        return;
    }
    gAbility = std::move(ability);
}

std::shared_ptr<UCOrgNodeAbility> UCOrganization::injectedAbility() {
    std::lock_guard lock(gInjectionMutex);
    return gAbility;
}

void UCOrganization::resetInjectionForTesting() {
    std::lock_guard lock(gInjectionMutex);
    gAbility.reset();
}
