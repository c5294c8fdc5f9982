#pragma once
// The organisation-tree operations of UCOrgNode: list conversion, the
// node's organisation, its user total and its children and users. A node
// query is answered by the injected organisation ability when there is one
// (UCOrganization::injectOrganization), else by the user centre's server.
//
// Every operation that reads blocks its caller: call it off the main thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "UCSDK/UCOrgNode.h"
#include "UCSDK/UCOrgNodeAbility.h"
#include "plat/Error.h"
#include "plat/Value.h"

/// The nodes of a list of node JSON dictionaries (UCOrgNode objects kept);
/// none when an element is neither a dictionary nor a node, or the value is
/// not a list.
std::optional<UCOrgNodeList> getOrgNodesFromJsonDictionaryArray(const plat::Value& list);

/// The node's organisation: from the injected ability, else the user
/// centre's detail of OrganizationDao-like read "/organizations/<org_id>";
/// null with the error on failure.
std::shared_ptr<UCOrganization> getOrganizationWithError(const UCOrgNode& node, plat::Error* error);

/// The node's total user count (OrgNodeNextLevelUsersCountDao, "user_amount");
/// -1 on failure (logged at error level).
std::int64_t getOrgNodeAllUsersCount(const UCOrgNode& node);

/// The node's child nodes, one page: the injected ability, else the server
/// (UCOrgNodeDao with "__count", "__page", "org_id", "node_id").
std::optional<UCOrgNodeList> getSubOrgNodesWithSize(const UCOrgNode& node, std::int64_t size, std::int64_t pageNum,
                                                    plat::Error* error);
/// The node's users, one page: the injected ability, else the server
/// (UCOrgNodeUserDao with "__count", "__page", "org_id", "node_id").
std::optional<UCUserList> getUserWithSize(const UCOrgNode& node, std::int64_t size, std::int64_t pageNum,
                                          plat::Error* error);
