#pragma once

// Records kept as JSON text in the standard user defaults.
//
// Key: the record class name, ".", the cache key; every ".", "-" and "/"
// turned into "_", the whole upper-cased. Value: the compact JSON text of one
// record or of an array of records. Every write is synchronised; writing no
// value leaves the entry as it was; a value whose JSON text is empty removes
// the entry; an empty list is written "[]". Reading gives records of the
// class, nothing for a missing or unparsable entry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/JsonRecord.h"

namespace plat {

class RecordStore {
public:
    static std::string storeKey(std::string_view className, std::string_view cacheKey);

    // Null: the entry is left as it was.
    static void saveRecord(std::string_view className, std::string_view cacheKey,
                           const std::shared_ptr<JsonRecord>& record);
    static void saveRecords(std::string_view className, std::string_view cacheKey,
                            const std::vector<std::shared_ptr<JsonRecord>>& records);
    // The text as stored: nothing leaves the entry, empty text removes it.
    static void saveJsonText(std::string_view className, std::string_view cacheKey,
                             const std::optional<std::string>& jsonText);

    // One record (the first of a stored array), or null.
    static std::shared_ptr<JsonRecord> loadRecord(std::string_view className, std::string_view cacheKey);
    // The records of a stored array (or the one stored record); nothing for a missing entry.
    static std::optional<std::vector<std::shared_ptr<JsonRecord>>> loadRecords(std::string_view className,
                                                                               std::string_view cacheKey);
};

}  // namespace plat
