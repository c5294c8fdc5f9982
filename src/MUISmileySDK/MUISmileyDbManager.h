#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MUISmileySDK/MUISmileyEmotionInfo.h"
#include "MUISmileySDK/MUISmileyGroupInfo.h"
#include "plat/Object.h"
#include "plat/Value.h"

class MUPSQLiteQueue;
class MUISmileyDbUpdater;

// The emoticon database: per environment one file "MUISmiley.db" in the
// environment's sandbox folder, holding the package catalogue shared by the
// device's users, each user's packages and their order, and each user's
// recent and collected emoticons.
//
// Every operation with a `type` (the environment number) first switches to
// that environment's file. All work runs in turns of the file's serial queue
// while the caller waits; values always enter statements bound to "?". A
// write that runs several statements in one transaction is all or nothing:
// any failing statement rolls the transaction back and the write answers
// false. Notifications are posted on the calling thread after the work.
//
// Thread safety: every member may be called from any thread. The switch of
// the environment (with its set-up) and the in-memory collected list are
// guarded by locks of their own; an operation uses the queue of the
// environment it asked for even when another thread switches meanwhile.
class MUISmileyDbManager : public plat::Object {
    struct Private {};

public:
    static constexpr const char* kUpdatedNotification = "vev.ud.iverod.muiem.updated";
    static constexpr const char* kCollectedUpdatedNotification = "vev.ud.iverod.muiem.collectedupdated";
    static constexpr const char* kDatabaseName = "MUISmiley.db";
    static constexpr std::uint16_t kDatabaseVersion = 1;
    static constexpr int kRecentKeptRows = 80;
    static constexpr int kRecentReadRows = 40;

    explicit MUISmileyDbManager(Private);
    ~MUISmileyDbManager() override;

    static std::shared_ptr<MUISmileyDbManager> instance();
    // Drops the shared manager (its queue closes), as a new process would
    // start (for tests).
    static void resetForTesting();

    std::string className() const override { return "MUISmileyDbManager"; }

    void switchEnvironment(std::int64_t type);

    // Packages ------------------------------------------------------------------
    std::shared_ptr<MUISmileyGroupInfo> queryGroupWithGroupId(const std::string& groupId, std::int64_t type);
    std::shared_ptr<MUISmileyGroupInfo> queryGroupWithGroupId(const std::string& groupId, std::uint64_t uid,
                                                              std::int64_t type);
    std::vector<std::shared_ptr<MUISmileyGroupInfo>> queryGroupWithUid(std::uint64_t uid, std::int64_t type);
    bool saveGroups(const std::vector<std::shared_ptr<MUISmileyGroupInfo>>& groups, std::int64_t type);
    bool installGroupWithGroupId(const std::string& groupId, std::uint64_t uid, std::int64_t type);
    bool updateGroupSortWith(const std::vector<std::string>& groupIds, std::uint64_t uid, std::int64_t type);
    // {"result": bool, "count": remaining links of the package}.
    plat::Dictionary deleteGroupWith(const std::string& groupId, std::uint64_t uid, std::int64_t type);

    // Emoticons of packages -------------------------------------------------------
    bool saveSmileyEmotions(const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions, std::int64_t type);
    bool deleteSmileyEmotionInfosWithGroupId(const std::string& groupId, std::int64_t type);
    std::shared_ptr<MUISmileyEmotionInfo> querySmileyEmotionInfoWithGroupId(const std::string& groupId,
                                                                            const std::string& emotId,
                                                                            std::int64_t type);
    std::shared_ptr<MUISmileyEmotionInfo> querySmileyEmotionInfoWithTip(const std::string& tip, std::int64_t type);
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> querySmileyEmotionInfosWithGroupId(const std::string& groupId,
                                                                                          std::int64_t type);

    // Recent emoticons --------------------------------------------------------------
    bool saveOrUpdateLastestEmotion(const std::shared_ptr<MUISmileyEmotionInfo>& emotion, std::uint64_t uid,
                                    std::int64_t type);
    // Up to 40, newest first; none when `groups` is empty.
    std::optional<std::vector<std::shared_ptr<MUISmileyEmotionInfo>>> queryAllLastestEmotionsWithUid(
        std::uint64_t uid, const std::vector<std::string>& groups, std::int64_t type, bool isNeedCollected);

    // Collected emoticons ------------------------------------------------------------
    bool updateCollectedSmileyEmotionInfos(const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions,
                                           std::uint64_t uid, std::int64_t type);
    bool saveCollectedSmileyEmotionInfo(const std::shared_ptr<MUISmileyEmotionInfo>& emotion, std::uint64_t uid,
                                        std::int64_t type);
    bool deleteCollectedSmileyEmotionInfos(const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions,
                                           std::uint64_t uid, std::int64_t type);
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> queryCollectedSmileyEmotionInfosWithUid(std::uint64_t uid,
                                                                                               std::int64_t type);
    bool queryCollectedContains(const std::shared_ptr<MUISmileyEmotionInfo>& emotion, std::uint64_t uid,
                                std::int64_t type);
    // From memory only: false for "sys", "cat" and "cos" and for a code the
    // in-memory list holds as given.
    bool canBeCollectedFor(std::string_view code);
    std::optional<std::vector<std::string>> localCollectedEmotions();

    // State ---------------------------------------------------------------------------
    std::string databasePath() const;
    std::int64_t curEnvironmentType() const;
    // The queue of the current file, opened when none is open.
    std::shared_ptr<MUPSQLiteQueue> databaseQueue();
    std::shared_ptr<MUISmileyDbUpdater> databaseUpdater();

private:
    // The queue of `type`'s file, switching first; null when it cannot open.
    std::shared_ptr<MUPSQLiteQueue> queueFor(std::int64_t type);
    void switchEnvironmentLocked(std::int64_t type);
    std::shared_ptr<MUPSQLiteQueue> databaseQueueLocked();
    static std::shared_ptr<MUPSQLiteQueue> openDatabaseWithPath(const std::string& path);
    void setupDatabase();
    bool initDatabase(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool updateDatabase(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool creatPackageGroup(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool creatPackageGroupInfo(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createPackageSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createPackageSmileyTip(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createPackageUserGroup(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createLastestSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createCollectedSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue);
    bool createTable(const std::shared_ptr<MUPSQLiteQueue>& queue, const char* table, const char* columns,
                     const char* indexFormat);

    mutable std::mutex environmentMutex_;  // guards the four fields below
    std::int64_t curEnvironmentType_ = -1;
    std::string databasePath_;
    std::shared_ptr<MUPSQLiteQueue> databaseQueue_;
    std::shared_ptr<MUISmileyDbUpdater> databaseUpdater_;

    std::mutex collectedMutex_;  // guards localCollectedEmotions_
    std::optional<std::vector<std::string>> localCollectedEmotions_;
};
