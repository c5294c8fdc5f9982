#pragma once
// The data layer's shared database "basic.db" in Documents/0/db: the cache
// tables of the cached data sources live in it, and other subsystems keep
// tables of their own there. getDatabaseQueue() gives its serial queue; a
// turn of the queue hands the open connection, which runs queries and
// statements with bound values and tells whether a table exists
// (columnNamesOfTable).
//
// Thread safety: every member may be called from any thread.

#include <memory>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "TDWDataLayer/TDWSharedDatabase.h"

class TDWDbManager {
public:
    static TDWDbManager& sharedInstance();

    /// The queue of "basic.db" (opened, with the cache tables, on first use);
    /// null when the file cannot be opened.
    std::shared_ptr<MUPSQLiteQueue> getDatabaseQueue();
    /// The path of "basic.db" in the current sandbox.
    static std::string databasePath();

    /// Closes the database (for tests: the next use opens it again).
    void resetForTesting();

private:
    TDWDbManager();
    TDWSharedDatabase database_;
};
