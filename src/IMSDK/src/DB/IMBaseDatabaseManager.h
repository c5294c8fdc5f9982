#pragma once
// Common base of the engine's per-user database managers: the user's
// configuration, the database folder "<docPath>/db", opening a database
// queue with the engine's busy time-out, and a consistent backup and an
// overwrite of a database file.
//
// The busy time-out is the setting "database_busy_timeout" (seconds, 60
// when absent) of im_settings.json.

#include <memory>
#include <string>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"

class IMConfiguration;

class IMBaseDatabaseManager {
public:
    virtual ~IMBaseDatabaseManager() = default;

    /// Keeps the configuration and makes "<docPath>/db"; YES when it exists.
    bool createUserDirectory(const std::shared_ptr<IMConfiguration>& configuration);
    /// A plain queue over the file (created when missing), null on failure.
    std::shared_ptr<MUPSQLiteQueue> openDatabaseWithPath(const std::string& path);
    /// A queue through the encryption convention, null on failure.
    std::shared_ptr<MUPSQLiteQueue> openEncryptedDatabaseWithPath(const std::string& path);
    /// Copies the database (with what its write-ahead log holds) to
    /// "<path>.bak" through SQLite's online backup; NO when it cannot.
    bool backUpDataBaseWithPath(const std::string& path);
    /// Replaces the database by the main bundle's resource `name`; NO and
    /// nothing touched when that resource is missing or cannot be copied.
    bool overWriteDataBaseWithPath(const std::string& path, const std::string& name);

    const std::shared_ptr<IMConfiguration>& configuration() const { return configuration_; }
    void setConfiguration(std::shared_ptr<IMConfiguration> configuration) { configuration_ = std::move(configuration); }

    /// With `replace`, renames `temporary` over `path` in one step; the
    /// temporary file is removed when that fails or without `replace`.
    static bool replaceFile(const std::string& temporary, const std::string& path, bool replace);
    /// The busy time-out in seconds from the settings.
    static double busyTimeout();

protected:
    std::shared_ptr<IMConfiguration> configuration_;
};
