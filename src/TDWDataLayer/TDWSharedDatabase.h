#pragma once
// One shared database file whose place follows the sandbox: the queue is
// opened on first use (folders created, schema set up by the owner's set-up
// callback) and opened again when the sandbox home has moved (a new test
// home, or a path set for tests).
//
// Thread safety: queue() may be called from any thread; opening happens
// under the object's lock.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"

class TDWSharedDatabase {
public:
    /// Answers the file's path for the current sandbox.
    using PathProvider = std::function<std::string()>;
    /// Prepares a newly opened database (tables, indexes).
    using SetUp = std::function<plat::Status(MUPSQLiteConnection&)>;

    TDWSharedDatabase(PathProvider path, SetUp setUp);

    /// The queue of the file at the current path, null when it cannot be
    /// opened or set up (the failure is logged).
    std::shared_ptr<MUPSQLiteQueue> queue();
    /// Forgets the open queue, so the next use opens the file again.
    void close();

private:
    const PathProvider path_;
    const SetUp setUp_;
    std::mutex mutex_;
    std::string openPath_;                   // guarded by mutex_
    std::shared_ptr<MUPSQLiteQueue> queue_;  // guarded by mutex_
};
