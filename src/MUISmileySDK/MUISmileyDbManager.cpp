#include "MUISmileySDK/MUISmileyDbManager.h"

#include <algorithm>

#include "MUISmileySDK/MUISmileyEnvironment.h"
#include "MUISmileySDK/dbhelper/MUISmileyDbUpdater.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Clock.h"
#include "plat/Date.h"
#include "plat/Format.h"
#include "plat/NotificationCenter.h"
#include "plat/StringUtils.h"

namespace {

constexpr const char* kIndexGroupId = "CREATE INDEX IF NOT EXISTS [idx_%@_groupId] ON [%@] ([groupId]);";
constexpr const char* kIndexEmotId = "CREATE INDEX IF NOT EXISTS [idx_%@_emotId] ON [%@] ([emotId]);";
constexpr const char* kIndexGroupEmot =
    "CREATE INDEX IF NOT EXISTS [idx_%@_groupId_emotId] ON [%@] ([groupId],[emotId]);";
constexpr const char* kIndexGroupUser = "CREATE INDEX IF NOT EXISTS [idx_%@_groupId_userId] ON [%@] ([groupId],[uid]);";
constexpr const char* kIndexCode = "CREATE INDEX IF NOT EXISTS [idx_%@_code] ON [%@] ([code]);";

constexpr const char* kInsertGroup =
    "INSERT INTO [packagegroup] ([groupId], [groupName], [type], [label], [intro], [version], [normalImg], "
    "[selectedImg], [smileyExt], [thumbExt], [visable], [order], [banner], [cover], [downloadState], "
    "[downloadingProgress], [feeState]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kInsertGroupInfo =
    "INSERT INTO [packagegroupinfo] ([groupId], [infoType], [infoName], [infoLabel], [infoIntro]) "
    "VALUES (?, ?, ?, ?, ?)";
constexpr const char* kInsertUserGroup = "INSERT INTO [packageusergroup] ([groupId], [uid]) VALUES (?, ?)";
constexpr const char* kInsertCollected = "INSERT INTO [collectedsmiley] ([code], [uid]) VALUES (?, ?)";
constexpr const char* kUpgradeV0V1 =
    "update lastestsmiley set filename = replace(filename,'@2x',''),thumbnail=replace(thumbnail,'@2x','') "
    "where groupid='sys'";

std::shared_ptr<MUISmileyDbManager>& sharedSlot() {
    static std::shared_ptr<MUISmileyDbManager> slot;
    return slot;
}
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// User ids are unsigned 64-bit; SQLite keeps them in signed integer columns.
plat::Value uidValue(std::uint64_t uid) { return plat::Value(static_cast<std::int64_t>(uid)); }

plat::Value optionalText(const std::optional<std::string>& text) {
    return text ? plat::Value(*text) : plat::Value::null();
}

std::string text(const MUPSQLiteCursor& row, std::string_view column) {
    return row.stringForColumn(column).value_or("");
}

std::string placeholders(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
    return out;
}

void post(const char* name, plat::Value userInfo = {}) {
    plat::NotificationCenter::defaultCenter().post(name, nullptr, std::move(userInfo));
}

// The tip of one emoticon: every "packagesmileytip" row of its package and id,
// later rows winning.
std::shared_ptr<MUISmileyEmotionTip> loadTip(MUPSQLiteConnection& db, const std::string& groupId,
                                             const std::string& emotId) {
    MUISmileyEmotionTip::Dict dict;
    auto cursor = db.executeQuery(
        "SELECT [tipType], [tipValue] FROM [packagesmileytip] WHERE [groupId] = ? AND [emotId] = ? ORDER BY [dbId]",
        {groupId, emotId});
    if (cursor) {
        while ((*cursor)->next()) {
            dict[text(**cursor, "tipType")] = text(**cursor, "tipValue");
        }
    }
    return MUISmileyEmotionTip::initWithDict(std::move(dict));
}

std::shared_ptr<MUISmileyEmotionInfo> emotionFromRow(MUPSQLiteConnection& db, const MUPSQLiteCursor& row) {
    const std::string groupId = text(row, "groupId");
    const std::string emotId = text(row, "emotId");
    return MUISmileyEmotionInfo::initWithGroupId(groupId, emotId, text(row, "fileName"), text(row, "thumbnail"),
                                                 text(row, "shortcuts"), loadTip(db, groupId, emotId));
}

std::shared_ptr<MUISmileyGroupInfo> groupFromRow(MUPSQLiteConnection& db, const MUPSQLiteCursor& row) {
    MUISmileyGroupInfo::Fields f;
    f.groupId = text(row, "groupId");
    f.groupName = text(row, "groupName");
    f.type = text(row, "type");
    f.label = text(row, "label");
    f.intro = text(row, "intro");
    f.version = row.longLongIntForColumn("version");
    f.normalImg = text(row, "normalImg");
    f.selectedImg = text(row, "selectedImg");
    f.smileyExt = text(row, "smileyExt");
    f.thumbExt = text(row, "thumbExt");
    f.visable = row.longLongIntForColumn("visable") > 0;
    f.order = row.longLongIntForColumn("order");
    f.banner = text(row, "banner");
    f.cover = text(row, "cover");
    MUISmileyGroupInfo::InfoDict infoDict;
    auto infos = db.executeQuery(
        "SELECT [infoType], [infoName], [infoIntro], [infoLabel] FROM [packagegroupinfo] WHERE [groupId] = ? "
        "ORDER BY [dbId]",
        {f.groupId});
    if (infos) {
        while ((*infos)->next()) {
            infoDict[text(**infos, "infoType")] = MUISmileyGroupNameInfo::initWithName(
                (*infos)->stringForColumn("infoName"), (*infos)->stringForColumn("infoIntro"),
                (*infos)->stringForColumn("infoLabel"));
        }
    }
    auto group = MUISmileyGroupInfo::make(std::move(f), std::move(infoDict));
    group->setDownloadState(row.unsignedLongLongIntForColumn("downloadState"));
    group->setDownloadingProgress(row.doubleForColumn("downloadingProgress"));
    return group;
}

// Runs `work` as one transaction on the queue: any failure it reports rolls
// the whole transaction back. Answers true when the work succeeded and the
// transaction was committed.
template <class F>
bool allOrNothing(const std::shared_ptr<MUPSQLiteQueue>& queue, F&& work) {
    if (!queue) return false;
    bool ok = false;
    const auto status = queue->inTransaction([&](MUPSQLiteConnection& db, bool& rollback) {
        ok = work(db);
        rollback = !ok;
    });
    return ok && status.ok();
}

}  // namespace

MUISmileyDbManager::MUISmileyDbManager(Private) {}
MUISmileyDbManager::~MUISmileyDbManager() = default;

std::shared_ptr<MUISmileyDbManager> MUISmileyDbManager::instance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<MUISmileyDbManager>(Private{});
    return slot;
}

void MUISmileyDbManager::resetForTesting() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

// ---- Environment and set-up ------------------------------------------------------------

void MUISmileyDbManager::switchEnvironment(std::int64_t type) {
    std::lock_guard lock(environmentMutex_);
    switchEnvironmentLocked(type);
}

void MUISmileyDbManager::switchEnvironmentLocked(std::int64_t type) {
    if (type == curEnvironmentType_) return;
    curEnvironmentType_ = type;
    databasePath_ = MUISmileyEnvironment::smileyPathWithType(type) + "/" + kDatabaseName;
    databaseQueue_.reset();
    setupDatabase();
}

std::shared_ptr<MUPSQLiteQueue> MUISmileyDbManager::queueFor(std::int64_t type) {
    std::lock_guard lock(environmentMutex_);
    switchEnvironmentLocked(type);
    return databaseQueueLocked();
}

std::string MUISmileyDbManager::databasePath() const {
    std::lock_guard lock(environmentMutex_);
    return databasePath_;
}

std::int64_t MUISmileyDbManager::curEnvironmentType() const {
    std::lock_guard lock(environmentMutex_);
    return curEnvironmentType_;
}

std::shared_ptr<MUPSQLiteQueue> MUISmileyDbManager::databaseQueue() {
    std::lock_guard lock(environmentMutex_);
    return databaseQueueLocked();
}

std::shared_ptr<MUPSQLiteQueue> MUISmileyDbManager::databaseQueueLocked() {
    if (!databaseQueue_ && !databasePath_.empty()) databaseQueue_ = openDatabaseWithPath(databasePath_);
    return databaseQueue_;
}

std::shared_ptr<MUISmileyDbUpdater> MUISmileyDbManager::databaseUpdater() {
    std::lock_guard lock(environmentMutex_);
    if (!databaseUpdater_) databaseUpdater_ = std::make_shared<MUISmileyDbUpdater>();
    return databaseUpdater_;
}

std::shared_ptr<MUPSQLiteQueue> MUISmileyDbManager::openDatabaseWithPath(const std::string& path) {
    auto queue = MUPSQLiteQueue::databaseQueueWithPath(path);
    if (queue) {
        queue->inDatabase([](MUPSQLiteConnection& db) { return db.executeUpdate("PRAGMA busy_timeout = 60000").ok(); });
    }
    return queue;
}

void MUISmileyDbManager::setupDatabase() {
    const double started = plat::Clock::now();
    MUPLogInfo("MUISmiley db path = %@", databasePath_);
    if (!databaseUpdater_) databaseUpdater_ = std::make_shared<MUISmileyDbUpdater>();
    const auto queue = databaseQueueLocked();
    if (!queue) MUPLogInfo("[表情包] 打开表情包数据库失败");
    if (!initDatabase(queue)) MUPLogInfo("[表情包] 初始化表情包数据库失败");
    if (!updateDatabase(queue)) MUPLogInfo("[表情包] 升级数据库失败");
    MUPLogInfo("[表情包] setupDatabase %f", plat::Clock::now() - started);
}

bool MUISmileyDbManager::initDatabase(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    bool ok = creatPackageGroup(queue);
    ok = creatPackageGroupInfo(queue) && ok;
    ok = createPackageSmiley(queue) && ok;
    ok = createPackageSmileyTip(queue) && ok;
    ok = createPackageUserGroup(queue) && ok;
    ok = createLastestSmiley(queue) && ok;
    ok = createCollectedSmiley(queue) && ok;
    return ok;
}

bool MUISmileyDbManager::createTable(const std::shared_ptr<MUPSQLiteQueue>& queue, const char* table,
                                     const char* columns, const char* indexFormat) {
    const std::vector<std::string> statements{plat::format("CREATE TABLE if not exists [%@] (%@)", table, columns),
                                              plat::format(indexFormat, table, table)};
    return databaseUpdater_->creatTableInQueue(queue, statements);
}

bool MUISmileyDbManager::creatPackageGroup(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "packagegroup",
                       "[groupId] text, [groupName] text, [type] text, [label] text, [intro] text, [version] integer, "
                       "[normalImg] text, [selectedImg] text, [smileyExt] text, [thumbExt] text, [visable] integer, "
                       "[order] integer, [banner] text, [cover] text, [downloadState] integer, "
                       "[downloadingProgress] real, [groupPath] text, [feeState] integer, "
                       "[dbId] integer primary key",
                       kIndexGroupId);
}

bool MUISmileyDbManager::creatPackageGroupInfo(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "packagegroupinfo",
                       "[groupId] text, [infoType] text, [infoName] text, [infoLabel] text, [infoIntro] text, "
                       "[dbId] integer primary key",
                       kIndexGroupId);
}

bool MUISmileyDbManager::createPackageSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "packagesmiley",
                       "[groupId] text, [emotId] text, [fileName] text, [thumbnail] text, [shortcuts] text, "
                       "[dbId] integer primary key",
                       kIndexEmotId);
}

bool MUISmileyDbManager::createPackageSmileyTip(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "packagesmileytip",
                       "[groupId] text, [emotId] text, [tipType] text, [tipValue] text, [dbId] integer primary key",
                       kIndexGroupEmot);
}

bool MUISmileyDbManager::createPackageUserGroup(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "packageusergroup",
                       "[groupId] integer, [uid] integer, [dbOrder] integer, [dbId] integer primary key",
                       kIndexGroupUser);
}

bool MUISmileyDbManager::createLastestSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "lastestsmiley",
                       "[groupId] text, [emotId] text, [fileName] text, [thumbnail] text, [shortcuts] text, "
                       "[isBoundle] integer, [specialString] text, [defTip] text, [cnTip] text, [twTip] text, "
                       "[enTip] text, [idTip] text, [uid] integer, [updateTime] float, [dbId] integer primary key",
                       kIndexEmotId);
}

bool MUISmileyDbManager::createCollectedSmiley(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    return createTable(queue, "collectedsmiley", "[code] text, [uid] integer, [dbId] integer primary key", kIndexCode);
}

bool MUISmileyDbManager::updateDatabase(const std::shared_ptr<MUPSQLiteQueue>& queue) {
    const double started = plat::Clock::now();
    const std::uint16_t version = databaseUpdater_->getDatabeseVersion(databasePath_);
    if (version == kDatabaseVersion) return true;
    if (!queue) return false;
    bool result = true;
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        result = db.executeUpdate("BEGIN TRANSACTION").ok();
        if (version == 0) {
            result = db.executeUpdate(kUpgradeV0V1).ok() && result;
            MUPLogInfo("[表情包] 升级数据库v0_v1 %f,result=%u", plat::Clock::now() - started,
                       static_cast<unsigned>(result));
        }
        if (result) {
            result = db.executeUpdate("COMMIT TRANSACTION").ok();
        }
        if (!result && db.isInTransaction()) (void)db.executeUpdate("ROLLBACK TRANSACTION");
        return result;
    });
    // A failed step leaves the old version, so the next start tries again.
    if (result) result = databaseUpdater_->setDatabaseVersion(databasePath_, kDatabaseVersion);
    MUPLogInfo("[表情包] 升级数据库结束 %f", plat::Clock::now() - started);
    return result;
}

// ---- Packages ---------------------------------------------------------------------------

std::shared_ptr<MUISmileyGroupInfo> MUISmileyDbManager::queryGroupWithGroupId(const std::string& groupId,
                                                                              std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return nullptr;
    return queue->inDatabase([&](MUPSQLiteConnection& db) -> std::shared_ptr<MUISmileyGroupInfo> {
        auto cursor =
            db.executeQuery("SELECT * FROM [packagegroup] WHERE [groupId] = ? ORDER BY [dbId] LIMIT 1", {groupId});
        if (!cursor || !(*cursor)->next()) return nullptr;
        return groupFromRow(db, **cursor);
    });
}

std::shared_ptr<MUISmileyGroupInfo> MUISmileyDbManager::queryGroupWithGroupId(const std::string& groupId,
                                                                              std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return nullptr;
    return queue->inDatabase([&](MUPSQLiteConnection& db) -> std::shared_ptr<MUISmileyGroupInfo> {
        auto link = db.executeQuery(
            "SELECT [dbOrder] FROM [packageusergroup] WHERE [groupId] = ? AND [uid] = ? ORDER BY [dbId] LIMIT 1",
            {groupId, uidValue(uid)});
        if (!link || !(*link)->next()) return nullptr;
        const std::int64_t dbOrder = (*link)->longLongIntForColumn("dbOrder");
        (*link)->close();
        auto cursor =
            db.executeQuery("SELECT * FROM [packagegroup] WHERE [groupId] = ? ORDER BY [dbId] LIMIT 1", {groupId});
        if (!cursor || !(*cursor)->next()) return nullptr;
        auto group = groupFromRow(db, **cursor);
        group->setDbOrder(dbOrder);
        return group;
    });
}

std::vector<std::shared_ptr<MUISmileyGroupInfo>> MUISmileyDbManager::queryGroupWithUid(std::uint64_t uid,
                                                                                       std::int64_t type) {
    std::vector<std::shared_ptr<MUISmileyGroupInfo>> groups;
    const auto queue = queueFor(type);
    if (!queue) return groups;
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery(
            "SELECT g.*, u.[dbOrder] AS [linkOrder] FROM [packagegroup] g JOIN [packageusergroup] u "
            "ON g.[groupId] = u.[groupId] WHERE u.[uid] = ? ORDER BY u.[dbOrder] ASC, g.[dbId] ASC",
            {uidValue(uid)});
        if (!cursor) return;
        while ((*cursor)->next()) {
            auto group = groupFromRow(db, **cursor);
            group->setDbOrder((*cursor)->longLongIntForColumn("linkOrder"));
            groups.push_back(std::move(group));
        }
    });
    return groups;
}

bool MUISmileyDbManager::saveGroups(const std::vector<std::shared_ptr<MUISmileyGroupInfo>>& groups, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return false;
    bool all = true;
    for (const auto& group : groups) {
        if (!group) continue;
        all = allOrNothing(
                  queue,
                  [&](MUPSQLiteConnection& db) {
                      MUPLogInfo("%@", kInsertGroup);
                      bool ok =
                          db.executeUpdate(
                                kInsertGroup,
                                {group->groupId(), group->groupName(), group->type(), group->label(), group->intro(),
                                 group->version(), group->normalImg(), group->selectedImg(), group->smileyExt(),
                                 group->thumbExt(), group->visable() ? 1 : 0, group->order(), group->banner(),
                                 group->cover(), group->downloadState(), group->downloadingProgress(), 0})
                              .ok();
                      for (const auto& [language, info] : group->infoDict()) {
                          if (!ok) break;
                          const auto name = info ? info->name() : std::nullopt;
                          const auto label = info ? info->label() : std::nullopt;
                          const auto intro = info ? info->intro() : std::nullopt;
                          ok = db.executeUpdate(kInsertGroupInfo, {group->groupId(), language, optionalText(name),
                                                                   optionalText(label), optionalText(intro)})
                                   .ok();
                      }
                      return ok;
                  }) &&
              all;
    }
    return all;
}

bool MUISmileyDbManager::installGroupWithGroupId(const std::string& groupId, std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return false;
    MUPLogInfo("%@", kInsertUserGroup);
    const bool ok = queue->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate(kInsertUserGroup, {groupId, uidValue(uid)}).ok();
    });
    if (ok) post(kUpdatedNotification, plat::Value(groupId));
    return ok;
}

bool MUISmileyDbManager::updateGroupSortWith(const std::vector<std::string>& groupIds, std::uint64_t uid,
                                             std::int64_t type) {
    const auto queue = queueFor(type);
    const bool ok = allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        for (std::size_t i = 0; i < groupIds.size(); ++i) {
            if (!db.executeUpdate("UPDATE [packageusergroup] SET [dbOrder] = ? WHERE [groupId] = ? AND [uid] = ?",
                                  {static_cast<std::int64_t>(i), groupIds[i], uidValue(uid)})) {
                return false;
            }
        }
        return true;
    });
    if (ok) post(kUpdatedNotification);
    return ok;
}

plat::Dictionary MUISmileyDbManager::deleteGroupWith(const std::string& groupId, std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    std::int64_t count = 0;
    const bool ok = allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        if (!db.executeUpdate("DELETE FROM [packageusergroup] WHERE [groupId] = ? AND [uid] = ?",
                              {groupId, uidValue(uid)})) {
            return false;
        }
        const auto remaining = db.scalar("SELECT count(*) FROM [packageusergroup] WHERE [groupId] = ?", {groupId});
        if (!remaining || !remaining->isNumber()) return true;
        count = remaining->asInt();
        if (count >= 1) return true;
        for (const char* table : {"packagesmiley", "packagesmileytip", "packagegroup", "packagegroupinfo"}) {
            if (!db.executeUpdate(plat::format("DELETE FROM [%@] WHERE [groupId] = ?", table), {groupId})) return false;
        }
        return true;
    });
    if (ok) post(kUpdatedNotification);
    return plat::Dictionary{{"result", ok}, {"count", ok ? count : 0}};
}

// ---- Emoticons of packages ---------------------------------------------------------------

bool MUISmileyDbManager::saveSmileyEmotions(const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions,
                                            std::int64_t type) {
    const auto queue = queueFor(type);
    return allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        for (const auto& e : emotions) {
            if (!e) continue;
            if (!db.executeUpdate("INSERT INTO [packagesmiley] ([groupId], [emotId], [fileName], [thumbnail], "
                                  "[shortcuts]) VALUES (?, ?, ?, ?, ?)",
                                  {e->groupId(), e->emotId(), e->fileName(), e->thumbnail(), e->shortcuts()})) {
                return false;
            }
            if (!e->tip()) continue;
            for (const auto& [language, tip] : e->tip()->dict()) {
                if (!db.executeUpdate("INSERT INTO [packagesmileytip] ([groupId], [emotId], [tipType], [tipValue]) "
                                      "VALUES (?, ?, ?, ?)",
                                      {e->groupId(), e->emotId(), language, tip})) {
                    return false;
                }
            }
        }
        return true;
    });
}

bool MUISmileyDbManager::deleteSmileyEmotionInfosWithGroupId(const std::string& groupId, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        const bool first = db.executeUpdate("DELETE FROM [packagesmiley] WHERE [groupId] = ?", {groupId}).ok();
        const bool second = db.executeUpdate("DELETE FROM [packagesmileytip] WHERE [groupId] = ?", {groupId}).ok();
        return first && second;
    });
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyDbManager::querySmileyEmotionInfoWithGroupId(const std::string& groupId,
                                                                                            const std::string& emotId,
                                                                                            std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return nullptr;
    return queue->inDatabase([&](MUPSQLiteConnection& db) -> std::shared_ptr<MUISmileyEmotionInfo> {
        auto cursor = db.executeQuery(
            "SELECT * FROM [packagesmiley] WHERE [groupId] = ? AND [emotId] = ? ORDER BY [dbId] LIMIT 1",
            {groupId, emotId});
        if (!cursor || !(*cursor)->next()) return nullptr;
        return emotionFromRow(db, **cursor);
    });
}

std::shared_ptr<MUISmileyEmotionInfo> MUISmileyDbManager::querySmileyEmotionInfoWithTip(const std::string& tip,
                                                                                        std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue) return nullptr;
    return queue->inDatabase([&](MUPSQLiteConnection& db) -> std::shared_ptr<MUISmileyEmotionInfo> {
        auto tipRow = db.executeQuery(
            "SELECT [groupId], [emotId] FROM [packagesmileytip] WHERE [tipValue] = ? ORDER BY [dbId] LIMIT 1", {tip});
        if (!tipRow || !(*tipRow)->next()) return nullptr;
        const std::string groupId = text(**tipRow, "groupId");
        const std::string emotId = text(**tipRow, "emotId");
        (*tipRow)->close();
        auto cursor = db.executeQuery(
            "SELECT * FROM [packagesmiley] WHERE [groupId] = ? AND [emotId] = ? ORDER BY [dbId] LIMIT 1",
            {groupId, emotId});
        if (!cursor || !(*cursor)->next()) return nullptr;
        return emotionFromRow(db, **cursor);
    });
}

std::vector<std::shared_ptr<MUISmileyEmotionInfo>> MUISmileyDbManager::querySmileyEmotionInfosWithGroupId(
    const std::string& groupId, std::int64_t type) {
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> emotions;
    const auto queue = queueFor(type);
    if (!queue) return emotions;
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery("SELECT * FROM [packagesmiley] WHERE [groupId] = ? ORDER BY [dbId]", {groupId});
        if (!cursor) return;
        while ((*cursor)->next()) emotions.push_back(emotionFromRow(db, **cursor));
    });
    return emotions;
}

// ---- Recent emoticons --------------------------------------------------------------------

bool MUISmileyDbManager::saveOrUpdateLastestEmotion(const std::shared_ptr<MUISmileyEmotionInfo>& emotion,
                                                    std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!emotion) return false;
    const auto tipOf = [&](const char* key) -> std::string {
        if (!emotion->tip()) return "";
        const auto it = emotion->tip()->dict().find(key);
        return it == emotion->tip()->dict().end() ? std::string() : it->second;
    };
    return allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        if (!db.executeUpdate("DELETE FROM [lastestsmiley] WHERE [uid] = ? AND [groupId] = ? AND [emotId] = ?",
                              {uidValue(uid), emotion->groupId(), emotion->emotId()})) {
            return false;
        }
        if (!db.executeUpdate(
                "INSERT INTO [lastestsmiley] ([groupId], [emotId], [fileName], [thumbnail], [shortcuts], [isBoundle], "
                "[specialString], [defTip], [cnTip], [twTip], [enTip], [idTip], [uid], [updateTime]) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {emotion->groupId(), emotion->emotId(), emotion->fileName(), emotion->thumbnail(), emotion->shortcuts(),
                 emotion->isBundleEmotion() ? 1 : 0, emotion->specialString(), tipOf("def"), tipOf("cn"), tipOf("tw"),
                 tipOf("en"), tipOf("ID"), uidValue(uid), plat::Date::now().timeIntervalSince1970()})) {
            return false;
        }
        return db
            .executeUpdate(
                "DELETE FROM [lastestsmiley] WHERE [uid] = ? AND [dbId] NOT IN (SELECT [dbId] FROM "
                "[lastestsmiley] WHERE [uid] = ? ORDER BY [updateTime] DESC, [dbId] DESC LIMIT ?)",
                {uidValue(uid), uidValue(uid), kRecentKeptRows})
            .ok();
    });
}

std::optional<std::vector<std::shared_ptr<MUISmileyEmotionInfo>>> MUISmileyDbManager::queryAllLastestEmotionsWithUid(
    std::uint64_t uid, const std::vector<std::string>& groups, std::int64_t type, bool isNeedCollected) {
    if (groups.empty()) return std::nullopt;
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> emotions;
    const auto queue = queueFor(type);
    if (!queue) return emotions;
    plat::Array arguments{uidValue(uid)};
    for (const auto& g : groups) arguments.emplace_back(g);
    std::string sql = plat::format("SELECT * FROM [lastestsmiley] WHERE [uid] = ? AND ([groupId] IN (%@)",
                                   placeholders(groups.size()));
    if (isNeedCollected) {
        sql +=
            " OR ('[' || [groupId] || ':' || [emotId] || ']') IN (SELECT [code] FROM [collectedsmiley] WHERE "
            "[uid] = ?)";
        arguments.push_back(uidValue(uid));
    }
    sql += ") ORDER BY [updateTime] DESC, [dbId] DESC LIMIT ?";
    arguments.emplace_back(kRecentReadRows);
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery(sql, arguments);
        if (!cursor) return;
        while ((*cursor)->next()) {
            const auto& row = **cursor;
            auto tip = MUISmileyEmotionTip::initWithDict({{"def", text(row, "defTip")},
                                                          {"cn", text(row, "cnTip")},
                                                          {"tw", text(row, "twTip")},
                                                          {"en", text(row, "enTip")},
                                                          {"ID", text(row, "idTip")}});
            auto emotion =
                MUISmileyEmotionInfo::initWithGroupId(text(row, "groupId"), text(row, "emotId"), text(row, "fileName"),
                                                      text(row, "thumbnail"), text(row, "shortcuts"), std::move(tip));
            emotion->setIsBundleEmotion(row.longLongIntForColumn("isBoundle") > 0);
            emotion->setSpecialString(text(row, "specialString"));
            emotions.push_back(std::move(emotion));
        }
    });
    return emotions;
}

// ---- Collected emoticons ------------------------------------------------------------------

bool MUISmileyDbManager::updateCollectedSmileyEmotionInfos(
    const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions, std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    std::vector<std::string> codes;
    const bool ok = allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        codes.clear();
        if (!db.executeUpdate("DELETE FROM [collectedsmiley] WHERE [uid] = ?", {uidValue(uid)})) return false;
        for (auto it = emotions.rbegin(); it != emotions.rend(); ++it) {
            if (!*it) continue;
            const std::string code = (*it)->collectedCode();
            MUPLogInfo("%@", kInsertCollected);
            if (!db.executeUpdate(kInsertCollected, {code, uidValue(uid)})) return false;
            codes.push_back(code);
        }
        return true;
    });
    if (ok) {
        std::lock_guard lock(collectedMutex_);
        localCollectedEmotions_ = std::move(codes);
    }
    post(kCollectedUpdatedNotification);
    return ok;
}

bool MUISmileyDbManager::saveCollectedSmileyEmotionInfo(const std::shared_ptr<MUISmileyEmotionInfo>& emotion,
                                                        std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    if (!emotion) return false;
    const std::string code = emotion->collectedCode();
    const bool ok = allOrNothing(queue, [&](MUPSQLiteConnection& db) {
        constexpr const char* kFind = "SELECT count(*) FROM [collectedsmiley] WHERE [code] = ? AND [uid] = ?";
        MUPLogInfo("%@", kFind);
        const auto found = db.scalar(kFind, {code, uidValue(uid)});
        if (found && found->asInt() > 0) return true;
        MUPLogInfo("%@", kInsertCollected);
        return db.executeUpdate(kInsertCollected, {code, uidValue(uid)}).ok();
    });
    if (ok) {
        std::lock_guard lock(collectedMutex_);
        if (localCollectedEmotions_ && std::find(localCollectedEmotions_->begin(), localCollectedEmotions_->end(),
                                                 code) == localCollectedEmotions_->end()) {
            localCollectedEmotions_->push_back(code);
        }
    }
    post(kCollectedUpdatedNotification);
    return ok;
}

bool MUISmileyDbManager::deleteCollectedSmileyEmotionInfos(
    const std::vector<std::shared_ptr<MUISmileyEmotionInfo>>& emotions, std::uint64_t uid, std::int64_t type) {
    const auto queue = queueFor(type);
    std::vector<std::string> codes;
    for (const auto& e : emotions) {
        if (e) codes.push_back(e->collectedCode());
    }
    bool ok = true;
    if (!codes.empty()) {
        {
            std::lock_guard lock(collectedMutex_);
            if (localCollectedEmotions_) {
                std::erase_if(*localCollectedEmotions_, [&](const std::string& c) {
                    return std::find(codes.begin(), codes.end(), c) != codes.end();
                });
            }
        }
        const std::string sql = plat::format("DELETE FROM [collectedsmiley] WHERE [uid] = ? AND [code] IN (%@)",
                                             placeholders(codes.size()));
        MUPLogInfo("%@", sql);
        plat::Array arguments{uidValue(uid)};
        for (const auto& c : codes) arguments.emplace_back(c);
        ok = queue && queue->inDatabase([&](MUPSQLiteConnection& db) { return db.executeUpdate(sql, arguments).ok(); });
    }
    post(kCollectedUpdatedNotification);
    return ok;
}

std::vector<std::shared_ptr<MUISmileyEmotionInfo>> MUISmileyDbManager::queryCollectedSmileyEmotionInfosWithUid(
    std::uint64_t uid, std::int64_t type) {
    std::vector<std::shared_ptr<MUISmileyEmotionInfo>> emotions;
    const auto queue = queueFor(type);
    if (!queue) return emotions;
    constexpr const char* kQuery = "SELECT [code] FROM [collectedsmiley] WHERE [uid] = ? ORDER BY [dbId] DESC";
    MUPLogInfo("%@", kQuery);
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery(kQuery, {uidValue(uid)});
        if (!cursor) return;
        while ((*cursor)->next()) {
            if (auto e = MUISmileyEmotionInfo::initWithCode(text(**cursor, "code"))) emotions.push_back(std::move(e));
        }
    });
    return emotions;
}

bool MUISmileyDbManager::queryCollectedContains(const std::shared_ptr<MUISmileyEmotionInfo>& emotion, std::uint64_t uid,
                                                std::int64_t type) {
    const auto queue = queueFor(type);
    if (!queue || !emotion) return false;
    constexpr const char* kQuery = "SELECT count(*) FROM [collectedsmiley] WHERE [code] = ? AND [uid] = ?";
    MUPLogInfo("%@", kQuery);
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        const auto found = db.scalar(kQuery, {emotion->collectedCode(), uidValue(uid)});
        return found && found->asInt() > 0;
    });
}

bool MUISmileyDbManager::canBeCollectedFor(std::string_view code) {
    std::string_view bare = code;
    if (plat::hasPrefix(bare, "[")) bare = bare.size() >= 2 ? bare.substr(1, bare.size() - 2) : std::string_view();
    for (const char* prefix : {"sys:", "cat:", "cos:"}) {
        if (plat::hasPrefix(bare, prefix)) return false;
    }
    std::lock_guard lock(collectedMutex_);
    if (!localCollectedEmotions_) return true;
    return std::find(localCollectedEmotions_->begin(), localCollectedEmotions_->end(), code) ==
           localCollectedEmotions_->end();
}

std::optional<std::vector<std::string>> MUISmileyDbManager::localCollectedEmotions() {
    std::lock_guard lock(collectedMutex_);
    if (!localCollectedEmotions_) MUPLogDebug("waitl for local collected");
    return localCollectedEmotions_;
}
