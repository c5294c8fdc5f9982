#pragma once
// The per-node user totals of the organisation tree, kept in the data
// layer's shared database ("basic.db", TDWDbManager) in the table
// "cache_AccountClient_Organization_Extend":
//   node_id double primary key not null, parent_id int not null,
//   user_amount int not null (users in the node and every node below it).
// Ids and totals are bound to the statements as whole numbers.
//
// Thread safety: any thread; every statement runs in a turn of the shared
// database queue.

#include <cstdint>
#include <optional>

class UCOrganizationUserTotals {
public:
    UCOrganizationUserTotals() = delete;

    static constexpr const char* kTableName = "cache_AccountClient_Organization_Extend";

    static bool tableExists();
    /// Creates the table when it does not exist; false when that failed.
    static bool createTableIfNeeded();
    /// Insert-or-replace of one node's row; a failure is logged and leaves
    /// the stored totals as they were.
    static bool write(std::int64_t nodeId, std::int64_t parentId, std::int64_t userAmount);
    /// The stored total of a node; none without a row (or a database).
    static std::optional<std::int64_t> userAmount(std::int64_t nodeId);
};
