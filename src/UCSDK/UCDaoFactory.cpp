#include "UCSDK/UCDaoFactory.h"

#include <atomic>

#include "UCSDK/UCOrganizationDaos.h"

namespace {
std::atomic<bool> gIncrementStatus{false};
}

void UCDaoFactory::incrementStatus(bool enabled) { gIncrementStatus = enabled; }

bool UCDaoFactory::isIncrementStatus() { return gIncrementStatus.load(); }

std::shared_ptr<TDWCacheDao> UCDaoFactory::OrginazationNextNodeCacheDao() {
    if (gIncrementStatus) return std::make_shared<OrganizationAllNodeListIncrementDao>();
    return std::make_shared<OrganizationAllNodesListDao>();
}

std::shared_ptr<TDWCacheDao> UCDaoFactory::OrginazationNextUserCacheDao() {
    if (gIncrementStatus) return std::make_shared<OrganizationUserIncrementDao>();
    return std::make_shared<OrganizationUserDao>();
}
