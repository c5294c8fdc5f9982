#pragma once
// Schema versions and statement batches of the engine's per-user databases.
//
// The path operations open a connection of their own for the call (through
// openMaybeEncrypto) and give their empty result when the file is unusable;
// creatTableInQueue runs inside one turn of the given queue.
//
// Thread safety: any thread; creatTableInQueue must not be called inside a
// transaction of the same queue (transactions do not nest).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"

/// One row of a name and value table of versions.
struct DbVersionModel {
    std::string sName;
    std::string sValue;
};

/// A database queue whose nested turns on one thread run at once with the
/// same connection (the foundation queue's turns are re-entrant already).
class SqlboxQueueRecusive : public MUPSQLiteQueue {
public:
    using MUPSQLiteQueue::MUPSQLiteQueue;
    /// Null when the file cannot be opened.
    static std::shared_ptr<SqlboxQueueRecusive> databaseQueueWithPath(const std::string& path);
};

class IMDatabaseUpdater {
public:
    /// Runs every statement in one transaction; any failure rolls all back.
    bool updateDatabaseWithPath(const std::string& path, const std::vector<std::string>& statements);
    /// The "name" column of every row of `query`.
    std::vector<std::string> getDatabaseTableList(const std::string& path, const std::string& query);
    std::uint16_t getDatabeseVersion(const std::string& path);
    bool setDatabaseVersion(const std::string& path, std::uint16_t version);
    /// Runs the statements in one transaction on the queue's connection,
    /// logging "error:%@" for each failure and keeping what succeeded; answers
    /// NO when any statement or the COMMIT failed.
    bool creatTableInQueue(const std::shared_ptr<MUPSQLiteQueue>& queue, const std::vector<std::string>& statements);
    void updateDatabaseVersionWithPath(const std::string& path, const std::string& version);
    /// The value stored under `name` in "CurrentVersion", "0" when absent.
    std::string getDBInfoValue(const std::string& path, const std::string& name);
    bool setDBInfoValue(const std::string& value, const std::string& name, const std::string& path);

    std::int64_t iLocalVersion() const { return iLocalVersion_; }

private:
    std::int64_t iLocalVersion_ = 0;
};
