#pragma once
// Hands out the access objects of the next level of an organisation's nodes
// and users: the incremental caches while the increment status is on, else
// the plain cached lists. The status is off until set.
//
// Thread safety: any thread (the status is atomic).

#include <memory>

class TDWCacheDao;

class UCDaoFactory {
public:
    UCDaoFactory() = delete;

    static void incrementStatus(bool enabled);
    static bool isIncrementStatus();
    /// A new OrganizationAllNodeListIncrementDao, or OrganizationAllNodesListDao.
    static std::shared_ptr<TDWCacheDao> OrginazationNextNodeCacheDao();
    /// A new OrganizationUserIncrementDao, or OrganizationUserDao.
    static std::shared_ptr<TDWCacheDao> OrginazationNextUserCacheDao();
};
