#include "UCSDK/UCOrgNode+UCOrganization.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCOrganization.h"
#include "UCSDK/UCOrganizationDaos.h"
#include "UCSDK/UCRestDao.h"
#include "UCSDK/UCUser.h"

namespace {

plat::Value nodeParams(const UCOrgNode& node) {
    return plat::Value::dictionary(
        {{"org_id", static_cast<std::int64_t>(node.orgId())}, {"node_id", static_cast<std::int64_t>(node.nodeId())}});
}

plat::Value pagedNodeParams(const UCOrgNode& node, std::int64_t size, std::int64_t pageNum) {
    plat::Dictionary params = nodeParams(node).asDictionary();
    params.set("__count", size);
    params.set("__page", pageNum);
    return plat::Value(std::move(params));
}

/// The rows of a list read, or none with the error.
std::optional<plat::Value> listRows(TDWCacheDao& dao, const plat::Value& params, plat::Error* error) {
    plat::Error failure;
    plat::Value rows = dao.list(params, "", &failure);
    if (!failure.domain().empty()) {
        if (error) *error = failure;
        return std::nullopt;
    }
    return rows;
}

}  // namespace

std::optional<UCOrgNodeList> getOrgNodesFromJsonDictionaryArray(const plat::Value& list) {
    const plat::Array* items = list.getArray();
    if (!items) return std::nullopt;
    UCOrgNodeList nodes;
    for (const auto& item : *items) {
        if (auto node = std::dynamic_pointer_cast<UCOrgNode>(item.asObject())) {
            nodes.push_back(std::move(node));
        } else if (auto mapped = UCOrgNode::nodeWithJSONDictionary(item)) {
            nodes.push_back(std::move(mapped));
        } else {
            return std::nullopt;
        }
    }
    return nodes;
}

std::shared_ptr<UCOrganization> getOrganizationWithError(const UCOrgNode& node, plat::Error* error) {
    if (auto ability = UCOrganization::injectedAbility()) return ability->getOrganizationWithOrgID(node.orgId(), error);
    plat::Error failure;
    plat::Value answer = UCRestDao::withPath("/organizations/${org_id}")->get(nodeParams(node), "", &failure);
    if (!failure.domain().empty()) {
        if (error) *error = failure;
        return nullptr;
    }
    return UCOrganization::organizationWithJSONDictionary(answer);
}

std::int64_t getOrgNodeAllUsersCount(const UCOrgNode& node) {
    plat::Error failure;
    plat::Value answer = std::make_shared<OrgNodeNextLevelUsersCountDao>()->get(nodeParams(node), "", &failure, true);
    if (!failure.domain().empty() || !answer["user_amount"].isNumber()) {
        MUPLogError("node %@ user count failed: %@", static_cast<std::int64_t>(node.nodeId()), failure.description());
        return -1;
    }
    return answer["user_amount"].asInt();
}

std::optional<UCOrgNodeList> getSubOrgNodesWithSize(const UCOrgNode& node, std::int64_t size, std::int64_t pageNum,
                                                    plat::Error* error) {
    if (auto ability = UCOrganization::injectedAbility()) {
        return ability->getSubOrgNodes(node.orgId(), node.nodeId(), size, pageNum, error);
    }
    auto rows = listRows(*std::make_shared<UCOrgNodeDao>(), pagedNodeParams(node, size, pageNum), error);
    return rows ? getOrgNodesFromJsonDictionaryArray(*rows) : std::nullopt;
}

std::optional<UCUserList> getUserWithSize(const UCOrgNode& node, std::int64_t size, std::int64_t pageNum,
                                          plat::Error* error) {
    if (auto ability = UCOrganization::injectedAbility()) {
        return ability->getSubUsers(node.orgId(), node.nodeId(), size, pageNum, error);
    }
    auto rows = listRows(*std::make_shared<UCOrgNodeUserDao>(), pagedNodeParams(node, size, pageNum), error);
    return rows ? UCUser::getUsersFromJsonDictionaryArray(*rows) : std::nullopt;
}
