#pragma once
// Per-conversation settings: key and value pairs in the table
// "ConversationConfig" of the message database, all held in memory once
// loaded. A change reaches memory at once and the table later, in call
// order, through the serial queue "im.conversation.operate.queue";
// `drain` waits for the queued writes (the owner calls it when the service
// stops and when the application enters the background).
//
// Thread safety: any thread. The first load and `drain` must not run inside
// a turn of the database queue.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/DispatchQueue.h"
#include "plat/Value.h"

class DataBaseManager;
class IMConfiguration;
class MUPSQLiteConnection;

/// Values to their stored text and back; type codes 1 text, 2 number,
/// 3 date, 4 dictionary, 5 array, 0 anything else (not stored).
class IMSObjectConverter {
public:
    static std::int64_t typeOfObject(const plat::Value& value);
    static std::optional<std::string> stringForObject(const plat::Value& value);
    static plat::Value objectForString(const std::string& text, std::int64_t type);
};

class IMSConversationConfigDao {
public:
    static constexpr const char* kMuteKey = "mute";

    explicit IMSConversationConfigDao(std::shared_ptr<DataBaseManager> databaseSource);
    ~IMSConversationConfigDao();

    std::optional<plat::Dictionary> getConfigWithConversationID(const std::string& conversationID);
    plat::Value getObjectWithConversationID(const std::string& conversationID, const std::string& key);
    bool updateObject(const plat::Value& value, const std::string& conversationID, const std::string& key);
    bool updateObjects(const std::vector<plat::Value>& values, const std::vector<std::string>& conversationIDs,
                       const std::string& key);
    bool removeKey(const std::string& key, const std::string& conversationID);
    bool removeKeyByConversationIDs(const std::string& key, const std::vector<std::string>& conversationIDs);
    bool removeKey(const std::string& key);
    void updateCacheWithID(const std::string& conversationID, const std::string& key, const plat::Value& value);
    /// The memory copy (loaded on first use).
    std::map<std::string, plat::Dictionary> configCache();
    void prepareCache();
    std::map<std::string, plat::Dictionary> getAllConfigs();
    void cleanCache();
    /// Waits until every queued write has reached the table.
    void drain();

    // Mute
    void saveMuteList(const plat::Dictionary& list);
    void removeAllMuteList() { removeKey(kMuteKey); }

    // Statements on a connection the caller holds in a turn of the queue.
    /// Stores the older settings file's pairs (it is removed by the caller
    /// after the commit); YES when there is none or every pair was stored.
    static bool updateDatabaseFrom3To4WtihConfiguration(const std::shared_ptr<IMConfiguration>& configuration,
                                                        MUPSQLiteConnection& db);
    /// "<docPath>/config/convconfig.plist".
    static std::string legacyConfigPath(const std::shared_ptr<IMConfiguration>& configuration);
    static bool replaceConfig(const plat::Dictionary& config, const std::string& conversationID,
                              MUPSQLiteConnection& db);
    static bool replaceObject(const plat::Value& value, const std::string& conversationID, const std::string& key,
                              MUPSQLiteConnection& db);
    static bool deleteKey(const std::string& key, const std::string& conversationID, MUPSQLiteConnection& db);
    static bool deleteKey(const std::string& key, MUPSQLiteConnection& db);
    /// Rows of one conversation (each row as a dictionary).
    static std::vector<plat::Dictionary> getResultSetWithID(const std::string& conversationID, MUPSQLiteConnection& db);
    static std::vector<plat::Dictionary> getResultSetWithConversationID(const std::string& conversationID,
                                                                        const std::string& key,
                                                                        MUPSQLiteConnection& db);

    const std::shared_ptr<plat::DispatchQueue>& operateQueue() const { return operateQueue_; }

private:
    std::map<std::string, plat::Dictionary>& loadedCache();  // cacheMutex_ held
    void enqueue(std::function<void(MUPSQLiteConnection&)> work, bool transaction);

    std::shared_ptr<DataBaseManager> databaseSource_;
    std::shared_ptr<plat::DispatchQueue> operateQueue_;
    std::recursive_mutex cacheMutex_;
    std::optional<std::map<std::string, plat::Dictionary>> cache_;
};
