#include "IMSDK/src/DB/IMSConversationConfigDao.h"

#include <charconv>
#include <filesystem>

#include "IMSDK/src/DB/IMMsgDataBaseManager.h"
#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDK/src/Util/IMLog.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/PropertyList.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDateSuffix = "_ims_date_suffix";

std::string kindName(const plat::Value& value) {
    if (value.isNilOrNull()) return "null";
    if (value.isBool()) return "bool";
    return value.isString() ? "string" : value.isDate() ? "date" : value.isArray() ? "array" : "object";
}

std::string numberText(const plat::Value& value) {
    if (value.isBool()) return value.asInt() ? "1" : "0";
    if (value.isInteger()) return std::to_string(value.asInt());
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.asDouble());
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value.asDouble());
}

}  // namespace

std::int64_t IMSObjectConverter::typeOfObject(const plat::Value& value) {
    if (value.isString()) return 1;
    if (value.isNumber() || value.isBool()) return 2;
    if (value.isDate()) return 3;
    if (value.isDictionary()) return 4;
    if (value.isArray()) return 5;
    return 0;
}

std::optional<std::string> IMSObjectConverter::stringForObject(const plat::Value& value) {
    switch (typeOfObject(value)) {
        case 1: return value.asString();
        case 2: return numberText(value);
        case 3: return plat::format("%f", value.asDate().timeIntervalSince1970()) + kDateSuffix;
        case 4:
        case 5: {
            auto json = plat::Json::write(value);
            if (!json) return std::nullopt;
            return *json;
        }
        default: IMLogError("暂不支持该数据类型 %@", kindName(value)); return std::nullopt;
    }
}

plat::Value IMSObjectConverter::objectForString(const std::string& text, std::int64_t type) {
    switch (type) {
        case 1: return plat::Value(text);
        case 2: {
            std::int64_t integer = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), integer);
            if (error == std::errc() && end == text.data() + text.size()) return plat::Value(integer);
            double number = 0;
            auto [dend, derror] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (derror == std::errc() && dend == text.data() + text.size()) return plat::Value(number);
            return plat::Value();
        }
        case 3: {
            std::string seconds = text;
            const auto at = seconds.rfind(kDateSuffix);
            if (at != std::string::npos) seconds.erase(at);
            double value = 0;
            auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
            if (error != std::errc()) return plat::Value();
            return plat::Value(plat::Date(value));
        }
        case 4:
        case 5: {
            auto parsed = plat::Json::parse(text);
            if (!parsed) return plat::Value();
            if ((type == 4 && !parsed->isDictionary()) || (type == 5 && !parsed->isArray())) return plat::Value();
            return *parsed;
        }
        default: return plat::Value();
    }
}

IMSConversationConfigDao::IMSConversationConfigDao(std::shared_ptr<DataBaseManager> databaseSource)
    : databaseSource_(std::move(databaseSource)),
      operateQueue_(plat::DispatchQueue::makeSerial("im.conversation.operate.queue")) {}

IMSConversationConfigDao::~IMSConversationConfigDao() { drain(); }

void IMSConversationConfigDao::drain() {
    operateQueue_->sync([] {});
}

std::map<std::string, plat::Dictionary>& IMSConversationConfigDao::loadedCache() {
    if (!cache_) cache_ = getAllConfigs();
    return *cache_;
}

std::map<std::string, plat::Dictionary> IMSConversationConfigDao::configCache() {
    std::lock_guard lock(cacheMutex_);
    return loadedCache();
}

void IMSConversationConfigDao::prepareCache() {
    std::lock_guard lock(cacheMutex_);
    (void)loadedCache();
}

void IMSConversationConfigDao::cleanCache() {
    std::lock_guard lock(cacheMutex_);
    cache_.reset();
}

std::map<std::string, plat::Dictionary> IMSConversationConfigDao::getAllConfigs() {
    std::map<std::string, plat::Dictionary> all;
    auto queue = databaseSource_ ? databaseSource_->dataBaseQueue() : nullptr;
    if (!queue) return all;
    queue->inDatabase([&](MUPSQLiteConnection& db) {
        auto cursor = db.executeQuery("SELECT * FROM ConversationConfig");
        if (!cursor) return;
        while ((*cursor)->next()) {
            auto id = (*cursor)->stringForColumn("conversationID");
            auto key = (*cursor)->stringForColumn("key");
            auto text = (*cursor)->stringForColumn("object");
            if (!id || !key || !text) continue;
            plat::Value value = IMSObjectConverter::objectForString(*text, (*cursor)->longLongIntForColumn("type"));
            if (value.isNilOrNull()) continue;
            all[*id].set(*key, value);
        }
    });
    return all;
}

std::optional<plat::Dictionary> IMSConversationConfigDao::getConfigWithConversationID(
    const std::string& conversationID) {
    std::lock_guard lock(cacheMutex_);
    auto& cache = loadedCache();
    auto found = cache.find(conversationID);
    if (found == cache.end()) return std::nullopt;
    return found->second;
}

plat::Value IMSConversationConfigDao::getObjectWithConversationID(const std::string& conversationID,
                                                                  const std::string& key) {
    if (conversationID.empty() || key.empty()) return plat::Value();
    auto config = getConfigWithConversationID(conversationID);
    return config ? config->get(key) : plat::Value();
}

void IMSConversationConfigDao::updateCacheWithID(const std::string& conversationID, const std::string& key,
                                                 const plat::Value& value) {
    std::lock_guard lock(cacheMutex_);
    auto& entry = loadedCache()[conversationID];
    if (value.isNilOrNull()) {
        entry.erase(key);
    } else {
        entry.set(key, value);
    }
}

void IMSConversationConfigDao::enqueue(std::function<void(MUPSQLiteConnection&)> work, bool transaction) {
    auto source = databaseSource_;
    operateQueue_->async([source, work = std::move(work), transaction] {
        auto queue = source ? source->dataBaseQueue() : nullptr;
        if (!queue) return;
        if (transaction) {
            (void)queue->inTransaction([&](MUPSQLiteConnection& db, bool&) { work(db); });
        } else {
            queue->inDatabase([&](MUPSQLiteConnection& db) { work(db); });
        }
    });
}

bool IMSConversationConfigDao::updateObject(const plat::Value& value, const std::string& conversationID,
                                            const std::string& key) {
    if (conversationID.empty() || key.empty()) return false;
    updateCacheWithID(conversationID, key, value);
    enqueue([value, conversationID, key](MUPSQLiteConnection& db) { replaceObject(value, conversationID, key, db); },
            false);
    return true;
}

bool IMSConversationConfigDao::updateObjects(const std::vector<plat::Value>& values,
                                             const std::vector<std::string>& conversationIDs, const std::string& key) {
    if (values.size() != conversationIDs.size()) {
        IMLogError("conversation id's count should equal to object's count");
        return false;
    }
    if (key.empty()) return false;
    {
        std::lock_guard lock(cacheMutex_);
        for (std::size_t i = 0; i < values.size(); ++i) updateCacheWithID(conversationIDs[i], key, values[i]);
    }
    enqueue(
        [values, conversationIDs, key](MUPSQLiteConnection& db) {
            for (std::size_t i = 0; i < values.size(); ++i) replaceObject(values[i], conversationIDs[i], key, db);
        },
        true);
    return true;
}

bool IMSConversationConfigDao::removeKey(const std::string& key, const std::string& conversationID) {
    if (key.empty() || conversationID.empty()) return false;
    updateCacheWithID(conversationID, key, plat::Value());
    enqueue([key, conversationID](MUPSQLiteConnection& db) { deleteKey(key, conversationID, db); }, false);
    return true;
}

bool IMSConversationConfigDao::removeKeyByConversationIDs(const std::string& key,
                                                          const std::vector<std::string>& conversationIDs) {
    if (key.empty()) return false;
    for (const auto& id : conversationIDs) updateCacheWithID(id, key, plat::Value());
    enqueue(
        [key, conversationIDs](MUPSQLiteConnection& db) {
            for (const auto& id : conversationIDs) deleteKey(key, id, db);
        },
        true);
    return true;
}

bool IMSConversationConfigDao::removeKey(const std::string& key) {
    if (key.empty()) return false;
    {
        std::lock_guard lock(cacheMutex_);
        for (auto& [id, config] : loadedCache()) config.erase(key);
    }
    enqueue([key](MUPSQLiteConnection& db) { deleteKey(key, db); }, false);
    return true;
}

void IMSConversationConfigDao::saveMuteList(const plat::Dictionary& list) {
    const plat::Value& items = list.get("items");
    if (!items.isArray()) return;
    std::vector<plat::Value> values;
    std::vector<std::string> ids;
    for (const auto& item : items.asArray()) {
        const plat::Value& id = item.asDictionary().get("convid");
        ids.push_back(id.isString() ? id.asString() : numberText(id));
        values.push_back(plat::Value(item.asDictionary().get("no_disturb").asInt() != 0));
    }
    updateObjects(values, ids, kMuteKey);
}

std::string IMSConversationConfigDao::legacyConfigPath(const std::shared_ptr<IMConfiguration>& configuration) {
    if (!configuration || !configuration->sandBox()) return {};
    return (fs::path(configuration->sandBox()->docPath()) / "config" / "convconfig.plist").string();
}

bool IMSConversationConfigDao::updateDatabaseFrom3To4WtihConfiguration(
    const std::shared_ptr<IMConfiguration>& configuration, MUPSQLiteConnection& db) {
    const std::string path = legacyConfigPath(configuration);
    std::error_code error;
    if (path.empty() || !fs::exists(path, error)) return true;
    auto text = plat::FileManager::readTextFile(path);
    if (!text) return true;
    auto plist = plat::PropertyList::read(*text);
    if (!plist || !plist->isDictionary()) return true;
    IMLogInfo("开始会话配置文件数据迁移");
    bool ok = true;
    for (const auto& [id, config] : plist->asDictionary()) ok = replaceConfig(config.asDictionary(), id, db) && ok;
    return ok;
}

bool IMSConversationConfigDao::replaceConfig(const plat::Dictionary& config, const std::string& conversationID,
                                             MUPSQLiteConnection& db) {
    bool ok = true;
    for (const auto& [key, value] : config) ok = replaceObject(value, conversationID, key, db) && ok;
    if (!ok) IMLogError("会话配置更新失败 config:%@  ID:%@", plat::Value(config), conversationID);
    return ok;
}

bool IMSConversationConfigDao::replaceObject(const plat::Value& value, const std::string& conversationID,
                                             const std::string& key, MUPSQLiteConnection& db) {
    const std::int64_t type = IMSObjectConverter::typeOfObject(value);
    auto text = IMSObjectConverter::stringForObject(value);
    if (key.empty() || !text) return false;
    const bool ok =
        db.executeUpdate("REPLACE INTO ConversationConfig (conversationID, object, key, type) VALUES (?,?,?,?)",
                         {plat::Value(conversationID), plat::Value(*text), plat::Value(key), plat::Value(type)})
            .ok();
    if (!ok) IMLogError("会话配置更新失败 key:%@  ID:%@ str:%@", key, conversationID, *text);
    return ok;
}

bool IMSConversationConfigDao::deleteKey(const std::string& key, const std::string& conversationID,
                                         MUPSQLiteConnection& db) {
    if (key.empty() || conversationID.empty()) return false;
    const bool ok = db.executeUpdate("DELETE FROM ConversationConfig WHERE conversationID=? AND key=?",
                                     {plat::Value(conversationID), plat::Value(key)})
                        .ok();
    if (!ok) IMLogError("会话配置删除失败 key:%@  ID:%@", key, conversationID);
    return ok;
}

bool IMSConversationConfigDao::deleteKey(const std::string& key, MUPSQLiteConnection& db) {
    if (key.empty()) return false;
    const bool ok = db.executeUpdate("DELETE FROM ConversationConfig WHERE key=?", {plat::Value(key)}).ok();
    if (!ok) IMLogError("会话配置删除失败 key:%@", key);
    return ok;
}

namespace {

std::vector<plat::Dictionary> rowsOf(MUPSQLiteConnection& db, std::string_view sql, const plat::Array& arguments) {
    std::vector<plat::Dictionary> rows;
    auto cursor = db.executeQuery(sql, arguments);
    if (!cursor) return rows;
    while ((*cursor)->next()) rows.push_back((*cursor)->resultDictionary());
    return rows;
}

}  // namespace

std::vector<plat::Dictionary> IMSConversationConfigDao::getResultSetWithID(const std::string& conversationID,
                                                                           MUPSQLiteConnection& db) {
    return rowsOf(db, "SELECT * FROM ConversationConfig WHERE conversationID=?", {plat::Value(conversationID)});
}

std::vector<plat::Dictionary> IMSConversationConfigDao::getResultSetWithConversationID(
    const std::string& conversationID, const std::string& key, MUPSQLiteConnection& db) {
    return rowsOf(db, "SELECT * FROM ConversationConfig WHERE conversationID=? AND key=?",
                  {plat::Value(conversationID), plat::Value(key)});
}
