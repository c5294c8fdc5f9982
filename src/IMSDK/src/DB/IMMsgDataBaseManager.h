#pragma once
// The signed-in user's message database "<docPath>/db/IMMsg.db": the fixed
// tables RecentConversationInfo, inbox and ConversationConfig, one message
// table per conversation made on first use, and the upgrade of older files
// to schema version 4 (PRAGMA user_version).
//
// The upgrade runs in one transaction on the queue's own connection and
// writes the version only when every step succeeded; a file above version 4
// is left as it is. Every step may be repeated on a half-upgraded file.
//
// Thread safety: conv_isTableExistInDatabase and dataBaseQueue from any
// thread; setupDatabase once, before the stores use the manager.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/src/DB/IMBaseDatabaseManager.h"
#include "IMSDK/src/DB/IMDatabaseUpdater.h"

/// What the stores see of a database manager.
class DataBaseManager {
public:
    virtual ~DataBaseManager() = default;
    virtual bool setupDatabase(const std::shared_ptr<IMConfiguration>& configuration) = 0;
    virtual std::string dataBasePath() = 0;
    virtual std::shared_ptr<MUPSQLiteQueue> dataBaseQueue() = 0;
    /// Answered by the address-book database manager.
    virtual bool isTableExistInDatabase(const std::string& name, std::uint32_t contactType) {
        (void)name;
        (void)contactType;
        return false;
    }
    virtual bool conv_isTableExistInDatabase(const std::string& conversationID, std::uint32_t entityGroupType) {
        (void)conversationID;
        (void)entityGroupType;
        return false;
    }
};

class IMMsgDataBaseManager : public IMBaseDatabaseManager, public DataBaseManager {
public:
    static constexpr std::uint16_t kCurrentVersion = 4;
    static constexpr const char* kFileName = "IMMsg.db";

    bool setupDatabase(const std::shared_ptr<IMConfiguration>& configuration) override;
    std::string dataBasePath() override { return databasePath(); }
    std::shared_ptr<MUPSQLiteQueue> dataBaseQueue() override { return databaseQueue(); }
    bool conv_isTableExistInDatabase(const std::string& conversationID, std::uint32_t entityGroupType) override;

    std::string databasePath();
    /// The queue, opened when none is held; null while the file cannot open.
    std::shared_ptr<MUPSQLiteQueue> databaseQueue();
    IMDatabaseUpdater& databaseUpdater() { return databaseUpdater_; }
    std::vector<std::string> tableList();

    bool initDatabase();
    bool creatRecentConversation();
    bool creatInbox();
    bool createConversationConfigTable();
    /// A queue over the file through the encryption convention (not used by
    /// the engine, which opens the plain queue).
    std::shared_ptr<MUPSQLiteQueue> openUserDatabase();
    /// Makes one message table with its indices (nothing when it exists).
    bool creatTable(const std::string& tableName);
    bool updateDatabase();
    bool updateDatabase(const std::string& path, std::uint16_t from, std::uint16_t to);

    /// "Msg_<type>_<conversation id>".
    static std::string messageTableName(const std::string& conversationID, std::uint32_t entityGroupType);

    // The upgrade steps on the open connection, inside the upgrade transaction.
    bool updateDatabaseFrom0To1(MUPSQLiteConnection& db);
    bool updateDatabaseFrom1To2(MUPSQLiteConnection& db);
    bool updateDatabaseFrom2To3(MUPSQLiteConnection& db);
    bool updateDatabaseFrom3To4(MUPSQLiteConnection& db);

private:
    std::vector<std::string> messageTables();
    void removeLegacyConfig();

    IMDatabaseUpdater databaseUpdater_;
    std::mutex mutex_;  // guards the members below
    std::shared_ptr<MUPSQLiteQueue> databaseQueue_;
    std::set<std::string> tableList_;
    std::string databasePath_;
    std::mutex creationMutex_;  // one table creation at a time
};
