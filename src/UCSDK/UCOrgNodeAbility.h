#pragma once
// A replacement source of an organisation's tree (in practice the
// virtual-organisation manager): injected once into UCOrganization (and the
// node queries), it answers the list queries it offers instead of the
// incremental cache and the user centre.
//
// Every operation blocks its caller and reports failures through `error`
// (may be null); a failure answers none.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"

class UCOrgNode;
class UCUser;
class UCOrganization;

using UCOrgNodeList = std::vector<std::shared_ptr<UCOrgNode>>;
using UCUserList = std::vector<std::shared_ptr<UCUser>>;

class UCOrgNodeAbility {
public:
    virtual ~UCOrgNodeAbility() = default;

    /// The nodes under `nodeId` (0: the organisation's top nodes), one page.
    virtual std::optional<UCOrgNodeList> getSubOrgNodes(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                        std::int64_t pageNum, plat::Error* error) = 0;
    /// The users directly in `nodeId` (0: outside any node), one page.
    virtual std::optional<UCUserList> getSubUsers(std::uint64_t orgId, std::uint64_t nodeId, std::int64_t size,
                                                  std::int64_t pageNum, plat::Error* error) = 0;
    /// One page of the organisation's users matching `key`.
    virtual std::optional<UCUserList> searchUsers(std::uint64_t orgId, const std::optional<std::string>& key,
                                                  std::int64_t size, std::int64_t pageNum, plat::Error* error) = 0;
    /// The organisation of that id.
    virtual std::shared_ptr<UCOrganization> getOrganizationWithOrgID(std::uint64_t orgId, plat::Error* error) = 0;
};
