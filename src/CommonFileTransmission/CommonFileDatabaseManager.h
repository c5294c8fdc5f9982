#pragma once
// Opens one user's transfer-state database
// (<Documents>/com.77.im.sandbox.v8/<uid>/db/IMCommonFile.db) and owns its
// two queues: the serial action queue "CommonFileDbQueue", on which every
// statement is issued in order, and the SQLite wrapper's database queue.
//
// Thread safety: the queues are set once by setupDatabase() (before the
// manager is shared) and read from any thread after that.

#include <cstdint>
#include <memory>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"

/// What the statements need of the database's owner.
class ICommonFileDbDataSource {
public:
    virtual ~ICommonFileDbDataSource() = default;
    virtual std::shared_ptr<MUPSQLiteQueue> dataBaseQueue() const = 0;
    virtual void setDataBaseQueue(std::shared_ptr<MUPSQLiteQueue> queue) = 0;
    virtual std::shared_ptr<plat::DispatchQueue> dbActionQueue() const = 0;
    virtual void setDbActionQueue(std::shared_ptr<plat::DispatchQueue> queue) = 0;
};

class CommonFileDatabaseManager : public plat::Object, public ICommonFileDbDataSource {
public:
    static constexpr const char* kSandboxFolder = "com.77.im.sandbox.v8";
    static constexpr const char* kFileName = "IMCommonFile.db";
    static constexpr const char* kQueueLabel = "CommonFileDbQueue";

    std::string className() const override { return "CommonFileDatabaseManager"; }

    static std::shared_ptr<CommonFileDatabaseManager> initWithUserId(std::uint64_t userId);
    explicit CommonFileDatabaseManager(std::uint64_t userId) : currentUserId_(userId) {}

    /// Opens the database and schedules the schema upgrade as the first block
    /// of the action queue; false when the database cannot be opened.
    bool setupDatabase();

    static std::shared_ptr<MUPSQLiteQueue> openDatabaseWithPath(const std::string& path);
    static std::string getDataBasePathWithUid(std::uint64_t uid);
    static bool touch(const std::string& folder);
    static std::int64_t getCurrentDatabaseUserVersionWithDb(MUPSQLiteConnection& db);
    static bool setCurrentDatabaseUserVersion(std::int64_t version, MUPSQLiteConnection& db);

    const std::string& databasePath() const { return databasePath_; }
    std::uint64_t currentUserId() const { return currentUserId_; }

    std::shared_ptr<MUPSQLiteQueue> dataBaseQueue() const override { return dataBaseQueue_; }
    void setDataBaseQueue(std::shared_ptr<MUPSQLiteQueue> queue) override { dataBaseQueue_ = std::move(queue); }
    std::shared_ptr<plat::DispatchQueue> dbActionQueue() const override { return dbActionQueue_; }
    void setDbActionQueue(std::shared_ptr<plat::DispatchQueue> queue) override { dbActionQueue_ = std::move(queue); }

private:
    void upgradeSchema();

    std::string databasePath_;
    std::uint64_t currentUserId_ = 0;
    std::shared_ptr<MUPSQLiteQueue> dataBaseQueue_;
    std::shared_ptr<plat::DispatchQueue> dbActionQueue_;
};
