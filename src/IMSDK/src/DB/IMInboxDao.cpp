#include "IMSDK/src/DB/IMInboxDao.h"

#include "IMSDK/src/DB/IMMsgDataBaseManager.h"
#include "IMSDK/src/Util/IMLog.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"

namespace {

// SQLite keeps 64-bit signed integers; an unsigned id is stored with the same bits.
plat::Value bound(std::uint64_t value) { return plat::Value(static_cast<std::int64_t>(value)); }

IMSInboxMessage recordOf(const MUPSQLiteCursor& row) {
    return IMSInboxMessage{row.unsignedLongLongIntForColumn("inboxMessageId"),
                           row.unsignedLongLongIntForColumn("time")};
}

}  // namespace

std::shared_ptr<IMInboxDao> IMInboxDao::instance() {
    static const auto shared = std::make_shared<IMInboxDao>();
    return shared;
}

bool IMInboxDao::inbox_addMessage(const IMCoreMessage& message) {
    const std::uint64_t inboxId = message.u64("kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID");
    if (inboxId == 0) return false;
    const std::uint64_t seconds = secondsOfTime(message.u64("kCN_CONV_MSG_ARRIVED_MSG_TIME"));
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return false;
    const bool ok = queue->inDatabase([&](MUPSQLiteConnection& db) {
        return db
            .executeUpdate("INSERT INTO inbox (inboxMessageId, time) values (?,?)", {bound(inboxId), bound(seconds)})
            .ok();
    });
    if (!ok)
        IMLogDebug("insert error: %@ %llu", static_cast<unsigned long long>(inboxId),
                   static_cast<unsigned long long>(seconds));
    return ok;
}

bool IMInboxDao::inbox_isMessageExist(std::uint64_t inboxId) {
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery("select * from inbox where inboxMessageId=?", {bound(inboxId)});
        return cursor.ok() && (*cursor)->next();
    });
}

bool IMInboxDao::inbox_deleteLessThanTime(std::uint64_t seconds) {
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("delete from inbox WHERE time < ?", {bound(seconds)}).ok();
    });
}

bool IMInboxDao::inbox_deleteLessThanInboxId(std::uint64_t inboxId) {
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        return db.executeUpdate("delete from inbox WHERE inboxMessageId <= ?", {bound(inboxId)}).ok();
    });
}

std::vector<IMSInboxMessage> IMInboxDao::inbox_getAllMessage() {
    std::vector<IMSInboxMessage> records;
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return records;
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery("select * from inbox order by inboxMessageId desc");
        if (!cursor) return;
        while ((*cursor)->next()) records.push_back(recordOf(**cursor));
    });
    return records;
}

std::optional<IMSInboxMessage> IMInboxDao::inbox_getInboxMessage(std::uint64_t inboxId) {
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return std::nullopt;
    return queue->inDatabase([&](MUPSQLiteConnection& db) -> std::optional<IMSInboxMessage> {
        auto cursor = db.executeQuery("select * from inbox WHERE inboxMessageId=?", {bound(inboxId)});
        if (!cursor || !(*cursor)->next()) return std::nullopt;
        return recordOf(**cursor);
    });
}
