#pragma once
// The data-access objects of the virtual-organisation service. The REST
// objects build their resource URI at each call from a format whose "%@" is
// VORGEnvironment::currentAPIURL() (empty when none: the call fails without
// sending); the cached objects read through the data-source definitions of
// the virtual organisation's bundle (VORGDaoHelper) and bind "BaseUrl" to
// the same base before every read.
//
// Paging: the list definitions take "${__count}" and "${__start}" as the
// caller binds them (the data layer derives "__start" from "__count" and
// "__page" when the caller binds no "__start").
//
// Thread safety: as the data layer's objects; no state of their own.

#include <string>

#include "TDWDataLayer/TDWCacheDao.h"
#include "TDWDataLayer/TDWRestDao.h"

namespace vorgdao {
plat::Value definition(const char* name);
void bindBaseURL(TDWDataLayerBase& layer);
/// The format with "%@" replaced by the current base; empty without one.
std::string uriWithBase(const char* format);
}  // namespace vorgdao

/// A REST object of the service: one resource URI format.
class VORGRestDao : public TDWRestDao {
public:
    VORGRestDao(const char* name, const char* format) : name_(name), format_(format) {}
    std::string className() const override { return name_; }
    std::string resourceURI() const override { return vorgdao::uriWithBase(format_); }

private:
    const char* name_;
    const char* format_;
};

/// A cached object of the service: named definitions, and optionally a
/// resource URI format for its POST.
class VORGCacheDao : public TDWCacheDao {
public:
    VORGCacheDao(const char* name, const char* listDefinition, const char* detailDefinition,
                 const char* format = nullptr)
        : name_(name), list_(listDefinition), detail_(detailDefinition), format_(format) {}
    std::string className() const override { return name_; }
    std::string resourceURI() const override { return format_ ? vorgdao::uriWithBase(format_) : std::string(); }
    plat::Value listDataSourceDefine() const override { return vorgdao::definition(list_); }
    plat::Value detailDataSourceDefine() const override { return vorgdao::definition(detail_); }
    void bindParam(TDWDataLayerBase& layer) override { vorgdao::bindBaseURL(layer); }

private:
    const char* name_;
    const char* list_;
    const char* detail_;
    const char* format_;
};

#define VORG_REST_DAO(Name, Format)            \
    class Name : public VORGRestDao {          \
    public:                                    \
        Name() : VORGRestDao(#Name, Format) {} \
    }
#define VORG_CACHE_DAO(Name, ...)                    \
    class Name : public VORGCacheDao {               \
    public:                                          \
        Name() : VORGCacheDao(#Name, __VA_ARGS__) {} \
    }

VORG_REST_DAO(VORGLoginDao, "%@/virtual_organizations/${v_org_id}/tokens");
VORG_REST_DAO(VORGTokenValidDao, "%@/virtual_organizations/${v_org_id}/tokens/${access_token}/actions/valid");
VORG_REST_DAO(VORGSendSMSCodeToUserDao, "%@/virtual_organizations/${v_org_id}/smses");
VORG_REST_DAO(VORGRegisterUserDao, "%@/virtual_organizations/${v_org_id}/users");
VORG_REST_DAO(VORGResetPasswordDao, "%@/virtual_organizations/${v_org_id}/users/password/actions/reset");
VORG_REST_DAO(VORGUpdateMobileDao, "%@/virtual_organizations/${v_org_id}/users/${user_id}/mobile");
VORG_REST_DAO(VORGSetCurrentNodeDao,
              "%@/virtual_organizations/${v_org_id}/organizations/${org_id}/users/${user_id}/current_node");

VORG_CACHE_DAO(VORGOrganizationSearchUserDao, "OrganizationSearchUserDao", nullptr,
               "%@/virtual_organizations/${v_org_id}/users/actions/query?realm=${realm}");
VORG_CACHE_DAO(VORGOrganizationNodeListDao, "OrganizationNodesListDao", nullptr);
VORG_CACHE_DAO(VORGOrganizationSearchNodesDao, "OrganizationSearchNodesDao", nullptr);
VORG_CACHE_DAO(VORGOrganizationDao, nullptr, "OrganizationDao");
VORG_CACHE_DAO(VORGSubOrgNodeListDao, "SubOrgNodeListDao", nullptr);
VORG_CACHE_DAO(VORGOrgNodeDao, nullptr, "OrgNodeDao");
VORG_CACHE_DAO(VORGSubUserDao, "SubUsersListDao", nullptr);
VORG_CACHE_DAO(VORGSearchUserDao, "SearchUsersListDao", nullptr);
VORG_CACHE_DAO(VORGUserDao, "OrgNodeUserList", "UserDetailDao");

#undef VORG_REST_DAO
#undef VORG_CACHE_DAO
