#pragma once
// The data layer's key-value store over SQLite, "keyvalue.sqlite" in
// Documents/com.qj.kxp/0. Values live in named tables (plain names: ASCII
// letters, digits and "_", not starting with a digit) as JSON text with the
// time they were written; texts and any JSON value can be stored.
//
// Thread safety: every member may be called from any thread (one database
// queue behind them).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "TDWDataLayer/TDWSharedDatabase.h"
#include "plat/Error.h"
#include "plat/Value.h"

/// One stored value with its id and the time it was written.
struct TDWKeyValueItem {
    std::string itemId;
    plat::Value itemObject;
    double createdTime = 0;
};

class TDWKeyValueStore {
public:
    /// The store of the current sandbox's "keyvalue.sqlite".
    static TDWKeyValueStore& sharedStore();
    static std::string storePath();

    /// Creates the table when it is missing.
    plat::Status createTableWithName(const std::string& tableName);
    /// True when the table exists.
    plat::Result<bool> isTableExists(const std::string& tableName);
    plat::Status dropTable(const std::string& tableName);
    plat::Status clearTable(const std::string& tableName);

    /// Stores a JSON value (a text is stored as a JSON string) under the id,
    /// creating the table on first use.
    plat::Status putObject(const plat::Value& object, const std::string& objectId, const std::string& tableName);
    plat::Status putString(const std::string& text, const std::string& objectId, const std::string& tableName);

    /// The stored value; nullopt when nothing is stored under the id.
    plat::Result<std::optional<TDWKeyValueItem>> getItemById(const std::string& objectId, const std::string& tableName);
    plat::Result<plat::Value> getObjectById(const std::string& objectId, const std::string& tableName);
    /// The stored text; nullopt when nothing (or no text) is stored.
    plat::Result<std::optional<std::string>> getStringById(const std::string& objectId, const std::string& tableName);
    /// Every item in the order written.
    plat::Result<std::vector<TDWKeyValueItem>> getAllItemsFromTable(const std::string& tableName);
    plat::Result<std::int64_t> getCountFromTable(const std::string& tableName);

    plat::Status deleteObjectById(const std::string& objectId, const std::string& tableName);
    plat::Status deleteObjectsByIdArray(const std::vector<std::string>& objectIds, const std::string& tableName);
    /// Deletes the items whose id starts with the prefix (compared as text, so
    /// "%" and "_" are literal).
    plat::Status deleteObjectsByIdPrefix(const std::string& prefix, const std::string& tableName);

    /// Closes the file (for tests: the next use opens it again, as a new process).
    void resetForTesting();

private:
    TDWKeyValueStore();
    /// The queue, or the error of a table name that is not plain or a file
    /// that cannot be opened.
    plat::Result<std::shared_ptr<MUPSQLiteQueue>> queueForTable(const std::string& tableName);
    /// The same, with the table created when it is missing.
    plat::Result<std::shared_ptr<MUPSQLiteQueue>> tableQueue(const std::string& tableName);

    TDWSharedDatabase database_;
};
