#include "UCSDK/UCOrganizationUserTotals.h"

#include <string>

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWDbManager.h"

namespace {

template <class Work>
auto inSharedDatabase(Work&& work, decltype(work(std::declval<MUPSQLiteConnection&>())) otherwise) {
    auto queue = TDWDbManager::sharedInstance().getDatabaseQueue();
    if (!queue) return otherwise;
    return queue->inDatabase(work);
}

}  // namespace

bool UCOrganizationUserTotals::tableExists() {
    return inSharedDatabase(
        [](MUPSQLiteConnection& db) {
            auto columns = db.columnNamesOfTable(kTableName);
            return columns && !columns->empty();
        },
        false);
}

bool UCOrganizationUserTotals::createTableIfNeeded() {
    return inSharedDatabase(
        [](MUPSQLiteConnection& db) {
            auto created = db.executeUpdate(std::string("CREATE TABLE IF NOT EXISTS ") + kTableName +
                                            " (node_id DOUBLE PRIMARY KEY NOT NULL, parent_id INT NOT NULL,"
                                            " user_amount INT NOT NULL)");
            if (!created) MUPLogError("organisation totals table not created: %@", created.error().description());
            return static_cast<bool>(created);
        },
        false);
}

bool UCOrganizationUserTotals::write(std::int64_t nodeId, std::int64_t parentId, std::int64_t userAmount) {
    return inSharedDatabase(
        [&](MUPSQLiteConnection& db) {
            auto written = db.executeUpdate(std::string("INSERT OR REPLACE INTO ") + kTableName +
                                                " (node_id, parent_id, user_amount) VALUES (?, ?, ?)",
                                            {plat::Value(nodeId), plat::Value(parentId), plat::Value(userAmount)});
            if (!written)
                MUPLogError("organisation total of node %@ not written: %@", nodeId, written.error().description());
            return static_cast<bool>(written);
        },
        false);
}

std::optional<std::int64_t> UCOrganizationUserTotals::userAmount(std::int64_t nodeId) {
    return inSharedDatabase(
        [&](MUPSQLiteConnection& db) -> std::optional<std::int64_t> {
            auto amount = db.scalar(std::string("SELECT user_amount FROM ") + kTableName + " WHERE node_id = ?",
                                    {plat::Value(nodeId)});
            if (!amount || amount->isNil() || amount->isNull()) return std::nullopt;
            return amount->asInt();
        },
        std::optional<std::int64_t>());
}
