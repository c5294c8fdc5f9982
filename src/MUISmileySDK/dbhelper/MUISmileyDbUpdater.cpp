#include "MUISmileySDK/dbhelper/MUISmileyDbUpdater.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "MUISmileySDK/MUISmileyText.h"
#include "MUISmileySDK/dbhelper/MUISmileyDbVersionModel.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteConnection+MUIEncrypto.h"
#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "MUPFoundationUtils/NSBundle+MUPHelper.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/PropertyList.h"

namespace {
constexpr const char* kVersionTable = "CurrentVersion";

std::int64_t integerValue(const plat::Value& value) {
    if (value.isNumber()) return value.asInt();
    return value.isString() ? MUISmileyText::integerValue(value.stringView()) : 0;
}
}  // namespace

std::uint16_t MUISmileyDbUpdater::getDatabeseVersion(const std::string& path) const {
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return 0;
    auto cursor = connection->executeQuery("PRAGMA user_version");
    if (!cursor || !(*cursor)->next()) return 0;
    return static_cast<std::uint16_t>((*cursor)->longLongIntForColumn("user_version"));
}

bool MUISmileyDbUpdater::setDatabaseVersion(const std::string& path, std::uint16_t version) const {
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return false;
    // PRAGMA takes no bound values; the version is a number formatted here.
    return connection->executeUpdate(plat::format("PRAGMA user_version=%d", static_cast<int>(version))).ok();
}

bool MUISmileyDbUpdater::creatTableInQueue(const std::shared_ptr<MUPSQLiteQueue>& queue,
                                           const std::vector<std::string>& sqlArray) const {
    if (!queue) return false;
    return queue->inDatabase([&](MUPSQLiteConnection& db) {
        (void)db.executeUpdate("BEGIN TRANSACTION");
        bool all = true;
        for (const auto& sql : sqlArray) {
            const auto status = db.executeUpdate(sql);
            if (!status) {
                MUPLogError("error:%@", status.error().description());
                all = false;
            }
        }
        (void)db.executeUpdate("COMMIT TRANSACTION");
        return all;
    });
}

bool MUISmileyDbUpdater::updateDatabaseWithPath(const std::string& path,
                                                const std::vector<std::string>& sqlArray) const {
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return false;
    try {
        if (!connection->executeUpdate("BEGIN TRANSACTION")) return false;
        bool all = true;
        for (const auto& sql : sqlArray) {
            all = connection->executeUpdate(sql).ok() && all;
        }
        if (!all) {
            (void)connection->executeUpdate("ROLLBACK TRANSACTION");
            return false;
        }
        if (!connection->executeUpdate("COMMIT TRANSACTION")) {
            (void)connection->executeUpdate("ROLLBACK TRANSACTION");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        MUPLogError("error at %@", e.what());
        if (connection->isInTransaction()) (void)connection->executeUpdate("ROLLBACK TRANSACTION");
        return false;
    }
}

std::vector<std::string> MUISmileyDbUpdater::getDatabaseTableList(const std::string& path,
                                                                  const std::string& sql) const {
    std::vector<std::string> names;
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return names;
    auto cursor = connection->executeQuery(sql);
    if (!cursor) return names;
    while ((*cursor)->next()) {
        names.push_back((*cursor)->stringForColumn("name").value_or(""));
    }
    return names;
}

std::string MUISmileyDbUpdater::getDBInfoValue(const std::string& path, const std::string& name) const {
    MUISmileyDbVersionModel model;
    {
        std::shared_ptr<MUPSQLiteConnection> connection;
        if (openMaybeEncrypto(connection, path)) {
            try {
                auto cursor = connection->executeQuery(
                    plat::format("SELECT [name], [value] FROM [%@] WHERE [name] = ?", kVersionTable), {name});
                if (cursor && (*cursor)->next()) {
                    model.setSName((*cursor)->stringForColumn("name"));
                    model.setSValue((*cursor)->stringForColumn("value"));
                }
            } catch (const std::exception& e) {
                MUPLogError("error for %@", e.what());
            }
        }
    }
    if (!model.sName() || !model.sValue()) {
        model.setSName(std::string("version"));
        model.setSValue(std::string("0"));
    }
    return *model.sValue();
}

bool MUISmileyDbUpdater::setDBInfoValue(const std::string& value, const std::string& name, const std::string& path) {
    std::shared_ptr<MUPSQLiteConnection> connection;
    if (!openMaybeEncrypto(connection, path)) return false;
    const bool ok =
        connection
            ->executeUpdate(plat::format("INSERT OR REPLACE INTO [%@] ([name], [value]) VALUES (?, ?)", kVersionTable),
                            {name, value})
            .ok();
    connection.reset();
    if (ok) iLocalVersion_.store(integerValue(plat::Value(value)));
    return ok;
}

void MUISmileyDbUpdater::updateDatabaseVersionWithPath(const std::string& path, const std::string& dbVersion) {
    setDBInfoValue(dbVersion, "version", path);
}

std::string MUISmileyDbUpdater::getCurrentAppDBVersion() const {
    const auto bundle = plat::Bundle::mainBundle();
    plat::Array versions;
    if (const auto file = bundle->pathForResource("versionDatabase", "plist", "MUISmileyBundle.bundle")) {
        if (const auto bytes = plat::FileManager::readFile(*file)) {
            if (const auto plist = plat::PropertyList::read(*bytes); plist && plist->isDictionary()) {
                const auto& list = (*plist)["versions"];
                if (list.isArray()) versions = list.asArray();
            }
        }
    }
    const std::int64_t appVersion = mup_applicationVersionInt(*bundle);
    std::int64_t greatest = 0;
    for (const auto& entry : versions) {
        if (!entry.isDictionary()) continue;
        if (integerValue(entry["versiontitle"]) == appVersion) {
            const auto& found = entry["databaseversion"];
            return found.isString() ? found.asString() : plat::format("%lld", static_cast<long long>(found.asInt()));
        }
        greatest = std::max(greatest, integerValue(entry["databaseversion"]));
    }
    return plat::format("%zd", static_cast<std::ptrdiff_t>(greatest));
}
