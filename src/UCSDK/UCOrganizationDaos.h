#pragma once
// The data-access objects of the organisation tree. Each cached object reads
// through data-source definitions shipped in the user centre's resource
// bundle (UCDaoHelper::fillToJsonDic; a missing document raises
// "NSObjectNotAvailableException" "数据文件不存在:<name>") and binds "BaseUrl"
// to UCEnvironment::currentAPIURL() before every read; its resource URI is
// empty, so every read goes through the definitions.
//
// Paging of the blocking list reads: callers bind "__count" (the page size,
// -1 for the whole list) and "__page" (from 0), or "__start"; the
// definitions' URLs take "${__count}" and "${__start}" (the data layer
// derives "__start" = size × page when the caller binds none).
//
// Server API of the definitions (under the user-centre base, GET, answers
// JSON; lists under "items"):
//   OrgNodeNextLevelUsers       /organizations/${org_id}/orgnodes/${node_id}/users/amount  {"user_amount"}
//   OrganizationAllNodes        /organizations/${org_id}/orgnodes/amount                   {"node_amount"}
//   OrganizationAllUsers        /organizations/${org_id}/users/amount                      {"user_amount"}
//   OrgNodeUserSearchList       /organizations/${org_id}/orgnodes/${node_id}/users/actions/search?user_name=
//   UserDetail                  /users/${user_id}
//   OrganizationAllNodesList    /organizations/${org_id}/orgnodes
//   UCOrgNodeList               /organizations/${org_id}/orgnodes/${node_id}/orgnodes
//   UCOrgNodeDetail             /organizations/${org_id}/orgnodes/${node_id}
//   UCOrgNodeUserList           /organizations/${org_id}/orgnodes/${node_id}/users
//   UCOrgNodeSearchList         /organizations/${org_id}/orgnodes/actions/search?node_name=
//   OrganizationUserList        /organizations/${org_id}/orgnodes/0/users
//   OrganizationAllNodeListIncrement  /organizations/${org_id}/orgnodes/actions/increment?update_time=${__timestamp}
//   OrganizationUserIncrement         /organizations/${org_id}/users/actions/increment?update_time=${__timestamp}
// (paged lists with "$limit" and "$offset"). The increments key nodes by
// "node_id" and users by "user_id", ticked by "update_time"; user rows carry
// their node as "org__node_id".
//
// Thread safety: as the data layer's objects; they hold no state of their own.

#include <string>

#include "TDWDataLayer/TDWCacheDao.h"
#include "TDWDataLayer/TDWIncrementCacheDao.h"
#include "TDWDataLayer/TDWRestDao.h"

namespace ucdao {
/// The definition of `name` from the user centre's bundle; Nil for none.
plat::Value definition(const char* name);
/// Binds "BaseUrl" (the user-centre API base, empty when unset).
void bindBaseURL(TDWDataLayerBase& layer);
}  // namespace ucdao

/// A cached (or incremental) object whose reads are described by named
/// definitions of the user centre's bundle.
template <class Base>
class UCBundleDefinedDao : public Base {
public:
    UCBundleDefinedDao(const char* listDefinition, const char* detailDefinition)
        : listDefinition_(listDefinition), detailDefinition_(detailDefinition) {}

    std::string resourceURI() const override { return std::string(); }
    plat::Value listDataSourceDefine() const override { return ucdao::definition(listDefinition_); }
    plat::Value detailDataSourceDefine() const override { return ucdao::definition(detailDefinition_); }
    void bindParam(TDWDataLayerBase& layer) override { ucdao::bindBaseURL(layer); }

private:
    const char* listDefinition_;
    const char* detailDefinition_;
};

#define UC_BUNDLE_DAO(Name, Base, List, Detail)                  \
    class Name : public UCBundleDefinedDao<Base> {               \
    public:                                                      \
        Name() : UCBundleDefinedDao<Base>(List, Detail) {}       \
        std::string className() const override { return #Name; } \
    }

/// A node's user total: detail with "org_id", "node_id"; answer "user_amount".
UC_BUNDLE_DAO(OrgNodeNextLevelUsersCountDao, TDWCacheDao, nullptr, "OrgNodeNextLevelUsers");
/// The organisation's node total: detail with "org_id"; answer "node_amount".
UC_BUNDLE_DAO(OrganizationAllNodesCountDao, TDWCacheDao, nullptr, "OrganizationAllNodes");
/// The organisation's user total: detail with "org_id"; answer "user_amount".
UC_BUNDLE_DAO(OrganizationAllUsersCountDao, TDWCacheDao, nullptr, "OrganizationAllUsers");
/// Server search of users: list with "__count", "__page", "org_id", "node_id", "user_name".
UC_BUNDLE_DAO(UCOrgNodeUserSearchDao, TDWCacheDao, "OrgNodeUserSearchList", "UserDetail");
/// Every node of the organisation: list with "__count", "__page", "org_id".
UC_BUNDLE_DAO(OrganizationAllNodesListDao, TDWCacheDao, "OrganizationAllNodesList", nullptr);
/// The nodes under a node: list with "__count", "__page", "org_id", "node_id"; a node's detail.
UC_BUNDLE_DAO(UCOrgNodeDao, TDWCacheDao, "UCOrgNodeList", "UCOrgNodeDetail");
/// The users of a node: list with "__count", "__page", "org_id", "node_id".
UC_BUNDLE_DAO(UCOrgNodeUserDao, TDWCacheDao, "UCOrgNodeUserList", nullptr);
/// Server search of nodes: list with "__count", "__page", "org_id", "node_name".
UC_BUNDLE_DAO(UCOrgNodeSearchDao, TDWCacheDao, "UCOrgNodeSearchList", nullptr);
/// The next level of users when increments are off.
UC_BUNDLE_DAO(OrganizationUserDao, TDWCacheDao, "OrganizationUserList", nullptr);
/// The incremental node cache (rows "node_id", "parent_id", ...).
UC_BUNDLE_DAO(OrganizationAllNodeListIncrementDao, TDWIncrementCacheDao, "OrganizationAllNodeListIncrement", nullptr);
/// The incremental user cache (rows with "org__node_id" and the user fields).
UC_BUNDLE_DAO(OrganizationUserIncrementDao, TDWIncrementCacheDao, "OrganizationUserIncrement", nullptr);

#undef UC_BUNDLE_DAO

/// Every user of the organisation, one page: GET
/// "%@/organizations/${org_id}/users?update_time=${__timestamp}&$limit=${__count}&$offset=${__start}".
class OrganizationAllUserDao : public TDWRestDao {
public:
    std::string className() const override { return "OrganizationAllUserDao"; }
    std::string resourceURI() const override;
};
