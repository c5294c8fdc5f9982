#pragma once
// The agent service's language resources: GET "<agent base>/agents/langs/resources?ids=<ids>".
// The answer's "items" hold one object per resource: {"<id>": "<text in the caller's language>"}.

#include <optional>
#include <string>
#include <vector>

#include "LanguageResource/LRDefaultContentFormatter.h"
#include "TDWDataLayer/TDWRestDao.h"

class LRResourcesDao : public TDWRestDao {
public:
    std::string className() const override { return "LRResourcesDao"; }
    std::string resourceURI() const override;
    // Synchronous; nothing when the request fails or the answer has no "items".
    std::optional<LRResources> requestResourcesWithIDs(const std::vector<std::string>& ids);
};

// The device-wide cache "Documents/language_resources.db", table "ResourcesCache".
class MUPSQLiteQueue;
class MUPSQLiteConnection;
class MUPSQLiteCursor;
class LRResourcesCacheDao {
public:
    static constexpr const char* kTableName = "ResourcesCache";
    LRResourcesCacheDao();  // opens the database and makes the table
    std::shared_ptr<MUPSQLiteQueue> databaseQueue() const { return databaseQueue_; }
    LRResources fetchResourcesWithLanguage(const std::string& language, const std::vector<std::string>& ids);
    void updateResourcesWithLanguage(const std::string& language, const LRResources& resources);

    // The row of one resource in one language, and the write of one row.
    static std::shared_ptr<MUPSQLiteCursor> getResultSetWithResourceID(const std::string& id,
                                                                       const std::string& language,
                                                                       MUPSQLiteConnection& db);
    static bool replaceValue(const std::string& value, const std::string& id, const std::string& language,
                             MUPSQLiteConnection& db);

private:
    void setupDatabase();
    void createResourcesCacheTable();
    std::shared_ptr<MUPSQLiteQueue> databaseQueue_;
};
