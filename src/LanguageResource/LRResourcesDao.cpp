#include "LanguageResource/LRResourcesDao.h"

#include "LanguageResource/LREnvironment.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

std::string LRResourcesDao::resourceURI() const {
    return plat::format("%@/agents/langs/resources?ids=${ids}", LREnvironment::agentHost());
}

std::optional<LRResources> LRResourcesDao::requestResourcesWithIDs(const std::vector<std::string>& ids) {
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
    const plat::Value answer = get(plat::Value(plat::Dictionary{{"ids", plat::Value(joined)}}), "", nullptr);
    if (!answer.isDictionary()) return std::nullopt;
    const plat::Value& items = answer.asDictionary().get("items");
    if (!items.isArray()) return std::nullopt;
    LRResources resources;
    for (const plat::Value& item : items.asArray()) {
        if (!item.isDictionary() || item.asDictionary().empty()) continue;
        const auto& [id, text] = *item.asDictionary().begin();
        if (text.isString()) resources[id] = text.asString();
    }
    return resources;
}

LRResourcesCacheDao::LRResourcesCacheDao() {
    setupDatabase();
    createResourcesCacheTable();
}

void LRResourcesCacheDao::setupDatabase() {
    const std::string path = plat::format("%@/Documents/language_resources.db", plat::Sandbox::home());
    auto opened = MUPSQLiteQueue::open(path);
    if (!opened) {
        MUPLogError("[lr.qj] 打开数据库失败");
        return;
    }
    databaseQueue_ = opened.value();
}

void LRResourcesCacheDao::createResourcesCacheTable() {
    if (!databaseQueue_) return;
    databaseQueue_->inDatabase([](MUPSQLiteConnection& db) {
        auto status = db.executeUpdate(plat::format(
            "CREATE TABLE if not exists %@ ([resourceID] integer,[language] text,[value] text,PRIMARY KEY (resourceID, "
            "language))",
            std::string(kTableName)));
        if (!status.ok())
            MUPLogError("[lr.qj] 创建%@失败 %@", std::string(kTableName), status.error().localizedDescription());
    });
}

LRResources LRResourcesCacheDao::fetchResourcesWithLanguage(const std::string& language,
                                                            const std::vector<std::string>& ids) {
    LRResources found;
    if (!databaseQueue_) return found;
    (void)databaseQueue_->inTransaction([&](MUPSQLiteConnection& db, bool&) {
        for (const auto& id : ids) {
            auto cursor = getResultSetWithResourceID(id, language, db);
            if (!cursor) continue;
            if (cursor->next()) {
                if (auto value = cursor->stringForColumn("value")) found[id] = *value;
            }
            cursor->close();
        }
    });
    return found;
}

void LRResourcesCacheDao::updateResourcesWithLanguage(const std::string& language, const LRResources& resources) {
    if (!databaseQueue_) return;
    (void)databaseQueue_->inTransaction([&](MUPSQLiteConnection& db, bool&) {
        for (const auto& [id, text] : resources) {
            (void)replaceValue(text, id, language, db);
        }
    });
}

std::shared_ptr<MUPSQLiteCursor> LRResourcesCacheDao::getResultSetWithResourceID(const std::string& id,
                                                                                 const std::string& language,
                                                                                 MUPSQLiteConnection& db) {
    auto cursor = db.executeQuery("SELECT * FROM ResourcesCache WHERE resourceID=? AND language=?",
                                  plat::Array{plat::Value(id), plat::Value(language)});
    return cursor ? cursor.value() : nullptr;
}

bool LRResourcesCacheDao::replaceValue(const std::string& value, const std::string& id, const std::string& language,
                                       MUPSQLiteConnection& db) {
    auto status = db.executeUpdate("REPLACE INTO ResourcesCache (resourceID, value, language) VALUES (?,?,?)",
                                   plat::Array{plat::Value(id), plat::Value(value), plat::Value(language)});
    if (!status.ok()) MUPLogError("[lr.qj] 本地语言资源更新失败 %@", status.error().localizedDescription());
    return status.ok();
}
