#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MUPSQLiteQueue;

// Schema versions of database files, batches of statements in one
// transaction, and the small name/value table "CurrentVersion".
//
// Every operation that takes a file path opens a connection of its own
// (`openMaybeEncrypto`) and closes it when done; `creatTableInQueue` alone
// works on the queue it is given. No operation throws: failures come back as
// false, 0, "0" or an empty list.
//
// Thread safety: every member may be called from any thread.
class MUISmileyDbUpdater {
public:
    MUISmileyDbUpdater() = default;

    // SQLite's user version of the file; 0 when it cannot be opened or
    // nothing is read. A missing file is created (with the probe table).
    std::uint16_t getDatabeseVersion(const std::string& path) const;
    bool setDatabaseVersion(const std::string& path, std::uint16_t version) const;

    // Runs every statement in one transaction on the queue, logging and
    // noting the failures but going on; commits; true when all succeeded.
    bool creatTableInQueue(const std::shared_ptr<MUPSQLiteQueue>& queue,
                           const std::vector<std::string>& sqlArray) const;
    // All statements or none: any failure (the commit's included) rolls the
    // batch back and answers false.
    bool updateDatabaseWithPath(const std::string& path, const std::vector<std::string>& sqlArray) const;
    // The column "name" of every row of the query, in row order.
    std::vector<std::string> getDatabaseTableList(const std::string& path, const std::string& sql) const;

    // The value stored under `name` in "CurrentVersion", "0" when none.
    std::string getDBInfoValue(const std::string& path, const std::string& name) const;
    // Stores the value under the name; on success `iLocalVersion` becomes its
    // integer value.
    bool setDBInfoValue(const std::string& value, const std::string& name, const std::string& path);
    void updateDatabaseVersionWithPath(const std::string& path, const std::string& dbVersion);

    // The schema version that goes with the application's version, from the
    // emoticon bundle's "versionDatabase.plist".
    std::string getCurrentAppDBVersion() const;

    std::int64_t iLocalVersion() const { return iLocalVersion_.load(); }

private:
    std::atomic<std::int64_t> iLocalVersion_{0};
};
