#include "plat/RecordStore.h"

#include <cctype>

#include "plat/Json.h"
#include "plat/UserDefaults.h"

namespace plat {

namespace {
std::optional<Value> storedValue(std::string_view className, std::string_view cacheKey) {
    const auto stored = UserDefaults::standard()->objectForKey(RecordStore::storeKey(className, cacheKey));
    if (!stored.isString() || stored.stringView().empty()) return std::nullopt;
    auto parsed = Json::parse(stored.stringView());
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

std::string compactJson(const Value& value) {
    auto text = Json::write(value);
    return text ? *text : std::string();
}
}  // namespace

std::string RecordStore::storeKey(std::string_view className, std::string_view cacheKey) {
    std::string key;
    key.reserve(className.size() + cacheKey.size() + 1);
    key.append(className).append(".").append(cacheKey);
    for (auto& c : key) {
        if (c == '.' || c == '-' || c == '/') c = '_';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

void RecordStore::saveJsonText(std::string_view className, std::string_view cacheKey,
                               const std::optional<std::string>& jsonText) {
    if (!jsonText) return;
    auto defaults = UserDefaults::standard();
    const auto key = storeKey(className, cacheKey);
    if (jsonText->empty())
        (void)defaults->removeObjectForKey(key);
    else
        (void)defaults->setString(*jsonText, key);
    (void)defaults->synchronize();
}

void RecordStore::saveRecord(std::string_view className, std::string_view cacheKey,
                             const std::shared_ptr<JsonRecord>& record) {
    if (!record) return;
    saveJsonText(className, cacheKey, compactJson(Value(record->toDictionary())));
}

void RecordStore::saveRecords(std::string_view className, std::string_view cacheKey,
                              const std::vector<std::shared_ptr<JsonRecord>>& records) {
    Array array;
    for (const auto& record : records)
        if (record) array.push_back(Value(record->toDictionary()));
    saveJsonText(className, cacheKey, compactJson(Value(std::move(array))));
}

std::shared_ptr<JsonRecord> RecordStore::loadRecord(std::string_view className, std::string_view cacheKey) {
    auto records = loadRecords(className, cacheKey);
    if (!records || records->empty()) return nullptr;
    return records->front();
}

std::optional<std::vector<std::shared_ptr<JsonRecord>>> RecordStore::loadRecords(std::string_view className,
                                                                                 std::string_view cacheKey) {
    auto value = storedValue(className, cacheKey);
    if (!value) return std::nullopt;
    std::vector<std::shared_ptr<JsonRecord>> out;
    if (value->isDictionary()) {
        if (auto record = JsonRecord::recordOfClass(className, value->asDictionary()))
            out.push_back(record);
        else
            return std::nullopt;
    } else if (value->isArray()) {
        for (const auto& element : value->asArray())
            if (element.isDictionary())
                if (auto record = JsonRecord::recordOfClass(className, element.asDictionary()))
                    out.push_back(std::move(record));
    } else {
        return std::nullopt;
    }
    return out;
}

}  // namespace plat
