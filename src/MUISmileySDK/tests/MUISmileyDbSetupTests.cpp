#include <gtest/gtest.h>

#include "MUISmileySDK/MUISmileyEnvironment.h"
#include "MUISmileySDK/dbhelper/MUISmileyDbUpdater.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "SmileyDbFixture.h"
#include "WFMKit/tests/LogCapture.h"
#include "plat/FileManager.h"

namespace {

constexpr const char* kTables[] = {"collectedsmiley", "lastestsmiley",    "packagegroup",    "packagegroupinfo",
                                   "packagesmiley",   "packagesmileytip", "packageusergroup"};

using SmileyEnvironmentTest = SmileyDbFixture;

TEST_F(SmileyEnvironmentTest, BaseAddressesAndWarningsPerEnvironment) {
    LogCapture log;
    EXPECT_EQ(MUISmileyEnvironment::smileyHostWithType(1), MUISmileyEnvironment::smileyHostWithType(2));
    for (std::int64_t known : {1, 5, 6, 8, 10}) {
        const auto host = MUISmileyEnvironment::smileyHostWithType(known);
        EXPECT_TRUE(plat::hasPrefix(host, "https://")) << host;
        EXPECT_EQ(host.substr(host.size() - 5), "/v0.3");
    }
    EXPECT_NE(MUISmileyEnvironment::smileyHostWithType(5), MUISmileyEnvironment::smileyHostWithType(8));
    EXPECT_TRUE(log.messages(MUPLogFlagWarning).empty());
    for (std::int64_t other : {7, 9, 16}) {
        EXPECT_EQ(MUISmileyEnvironment::smileyHostWithType(other), MUISmileyEnvironment::smileyHostWithType(8));
    }
    EXPECT_EQ(log.messages(MUPLogFlagWarning),
              (std::vector<std::string>{"无此环境配置, 7", "无此环境配置, 9", "无此环境配置, 16"}));
}

TEST_F(SmileyEnvironmentTest, SandboxFolderIsMadeOnceInDocuments) {
    const auto path = MUISmileyEnvironment::smileyPathWithType(8);
    EXPECT_EQ(path, sandbox(8));
    EXPECT_TRUE(plat::FileManager::isDirectory(path));
    EXPECT_EQ(MUISmileyEnvironment::smileyPathWithType(8), path);
    const auto entries = plat::FileManager::contentsOfDirectory(plat::Sandbox::documentsDirectory());
    ASSERT_TRUE(entries);
    EXPECT_EQ(*entries, std::vector<std::string>{"com.qj.im.muismiley.sandbox.8"});
}

using SmileyDbSetupTest = SmileyDbFixture;

TEST_F(SmileyDbSetupTest, FirstOperationCreatesTheSchemaAndASecondDoesNoSetUp) {
    EXPECT_FALSE(plat::FileManager::exists(dbPath()));
    EXPECT_EQ(db()->queryGroupWithGroupId("x", 8), nullptr);
    ASSERT_TRUE(plat::FileManager::exists(dbPath()));
    EXPECT_EQ(db()->databasePath(), dbPath());
    EXPECT_EQ(db()->curEnvironmentType(), 8);

    const auto tables = plat::split(
        sqlite(dbPath(), "SELECT name FROM sqlite_master WHERE type='table' AND name<>'testencrypto' ORDER BY name"),
        "\n");
    EXPECT_EQ(tables, std::vector<std::string>(std::begin(kTables), std::end(kTables)));
    EXPECT_EQ(sqlite(dbPath(),
                     "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                     "WHERE type='index' ORDER BY name)"),
              "idx_collectedsmiley_code,idx_lastestsmiley_emotId,idx_packagegroup_groupId,"
              "idx_packagegroupinfo_groupId,idx_packagesmiley_emotId,idx_packagesmileytip_groupId_emotId,"
              "idx_packageusergroup_groupId_userId");
    const auto schema = sqlite(dbPath(), ".schema packageusergroup");
    EXPECT_NE(schema.find("[groupId] integer, [uid] integer, [dbOrder] integer, [dbId] integer primary key"),
              std::string::npos)
        << schema;
    EXPECT_EQ(sqlite(dbPath(), "PRAGMA user_version"), "1");

    // Drop a table behind the manager's back: the same environment sets nothing up again.
    sqlite(dbPath(), "DROP TABLE collectedsmiley");
    EXPECT_TRUE(db()->queryCollectedSmileyEmotionInfosWithUid(1, 8).empty());
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM sqlite_master WHERE name='collectedsmiley'"), 0);
    // A new process sets up again and brings the table back.
    MUISmileyDbManager::resetForTesting();
    db()->switchEnvironment(8);
    EXPECT_EQ(count(dbPath(), "SELECT count(*) FROM sqlite_master WHERE name='collectedsmiley'"), 1);
}

TEST_F(SmileyDbSetupTest, EnvironmentsKeepFilesApart) {
    ASSERT_TRUE(db()->installGroupWithGroupId("p", 1, 8));
    EXPECT_TRUE(db()->queryGroupWithUid(1, 6).empty());
    EXPECT_TRUE(plat::FileManager::exists(dbPath(6)));
    EXPECT_EQ(count(dbPath(8), "SELECT count(*) FROM packageusergroup"), 1);
    EXPECT_EQ(count(dbPath(6), "SELECT count(*) FROM packageusergroup"), 0);
}

TEST_F(SmileyDbSetupTest, VersionZeroFileLosesTheScaleSuffixOfSystemRecentRows) {
    ASSERT_TRUE(plat::FileManager::createDirectory(sandbox(8)));
    sqlite(dbPath(),
           "CREATE TABLE lastestsmiley ([groupId] text, [emotId] text, [fileName] text, [thumbnail] text, "
           "[shortcuts] text, [isBoundle] integer, [specialString] text, [defTip] text, [cnTip] text, [twTip] text, "
           "[enTip] text, [idTip] text, [uid] integer, [updateTime] float, [dbId] integer primary key);"
           "INSERT INTO lastestsmiley (groupId, emotId, fileName, thumbnail, uid, updateTime) VALUES "
           "('sys', '1', 'a@2x.png', 'a_t@2x.png', 1, 1), ('pkg', '2', 'b@2x.png', 'b_t@2x.png', 1, 2);");
    EXPECT_EQ(sqlite(dbPath(), "PRAGMA user_version"), "0");
    db()->switchEnvironment(8);
    EXPECT_EQ(sqlite(dbPath(), "SELECT fileName || '|' || thumbnail FROM lastestsmiley ORDER BY dbId"),
              "a.png|a_t.png\nb@2x.png|b_t@2x.png");
    EXPECT_EQ(sqlite(dbPath(), "PRAGMA user_version"), "1");
}

using SmileyDbUpdaterTest = SmileyDbFixture;

TEST_F(SmileyDbUpdaterTest, VersionOfAMissingFileCreatesItWithTheProbeTable) {
    MUISmileyDbUpdater updater;
    const auto path = plat::Sandbox::documentsDirectory() + "/fresh.db";
    EXPECT_EQ(updater.getDatabeseVersion(path), 0);
    EXPECT_TRUE(plat::FileManager::exists(path));
    EXPECT_EQ(sqlite(path, "SELECT name FROM sqlite_master"), "testencrypto");
    EXPECT_TRUE(updater.setDatabaseVersion(path, 513));
    EXPECT_EQ(updater.getDatabeseVersion(path), 513);
    EXPECT_EQ(sqlite(path, "PRAGMA user_version"), "513");
}

TEST_F(SmileyDbUpdaterTest, UnreadableFileIsAFileThatCannotBeOpened) {
    MUISmileyDbUpdater updater;
    const auto path = plat::Sandbox::documentsDirectory() + "/garbage.db";
    ASSERT_TRUE(plat::FileManager::writeFile(path, std::string(4096, 'x')));
    EXPECT_EQ(updater.getDatabeseVersion(path), 0);
    EXPECT_FALSE(updater.setDatabaseVersion(path, 1));
    EXPECT_TRUE(updater.getDatabaseTableList(path, "SELECT name FROM sqlite_master").empty());
    EXPECT_EQ(updater.getDBInfoValue(path, "version"), "0");
    EXPECT_FALSE(updater.updateDatabaseWithPath(path, {"CREATE TABLE t (a)"}));
}

TEST_F(SmileyDbUpdaterTest, VersionTableValues) {
    MUISmileyDbUpdater updater;
    const auto path = plat::Sandbox::documentsDirectory() + "/v.db";
    EXPECT_EQ(updater.getDBInfoValue(path, "version"), "0");
    EXPECT_FALSE(updater.setDBInfoValue("7", "version", path));
    EXPECT_EQ(updater.iLocalVersion(), 0);

    sqlite(path, "CREATE TABLE CurrentVersion (name text primary key, value text)");
    updater.updateDatabaseVersionWithPath(path, "12");
    EXPECT_EQ(updater.iLocalVersion(), 12);
    EXPECT_TRUE(updater.setDBInfoValue("x'); DROP TABLE CurrentVersion; --", "other", path));
    EXPECT_EQ(updater.getDBInfoValue(path, "version"), "12");
    EXPECT_EQ(updater.getDBInfoValue(path, "other"), "x'); DROP TABLE CurrentVersion; --");
    EXPECT_EQ(updater.getDBInfoValue(path, "missing"), "0");
    EXPECT_EQ(sqlite(path, "SELECT value FROM CurrentVersion WHERE name='version'"), "12");
    EXPECT_EQ(updater.getDatabaseTableList(path, "SELECT name FROM CurrentVersion ORDER BY name"),
              (std::vector<std::string>{"other", "version"}));
}

TEST_F(SmileyDbUpdaterTest, TableCreationAppliesTheGoodStatementsButABatchIsAllOrNothing) {
    MUISmileyDbUpdater updater;
    const auto path = plat::Sandbox::documentsDirectory() + "/t.db";
    auto queue = MUPSQLiteQueue::databaseQueueWithPath(path);
    ASSERT_TRUE(queue);
    LogCapture log;
    EXPECT_FALSE(updater.creatTableInQueue(queue, {"CREATE TABLE a (x)", "CREATE TABLE (", "CREATE TABLE b (y)"}));
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(plat::hasPrefix(log.errors().at(0), "error:"));
    EXPECT_TRUE(updater.creatTableInQueue(queue, {"CREATE TABLE c (z)"}));
    queue.reset();
    EXPECT_EQ(sqlite(path, "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master ORDER BY name)"), "a,b,c");

    EXPECT_FALSE(updater.updateDatabaseWithPath(path, {"INSERT INTO a VALUES (1)", "INSERT INTO nowhere VALUES (2)"}));
    EXPECT_EQ(count(path, "SELECT count(*) FROM a"), 0);
    EXPECT_TRUE(updater.updateDatabaseWithPath(path, {"INSERT INTO a VALUES (1)", "INSERT INTO b VALUES (2)"}));
    EXPECT_EQ(count(path, "SELECT count(*) FROM a") + count(path, "SELECT count(*) FROM b"), 2);
}

TEST_F(SmileyDbUpdaterTest, ApplicationSchemaVersionFromTheVersionList) {
    const auto bundle = plat::Sandbox::documentsDirectory() + "/App";
    ASSERT_TRUE(plat::FileManager::createDirectory(bundle + "/MUISmileyBundle.bundle"));
    ASSERT_TRUE(
        plat::FileManager::writeFile(bundle + "/Info.plist", std::string_view(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleShortVersionString</key><string>1.2.3</string></dict></plist>)")));
    const auto write = [&](const std::string& entries) {
        ASSERT_TRUE(plat::FileManager::writeFile(
            bundle + "/MUISmileyBundle.bundle/versionDatabase.plist",
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>versions</key><array>)" + entries +
                "</array></dict></plist>"));
    };
    const auto entry = [](const char* title, const char* version) {
        return std::string("<dict><key>versiontitle</key><string>") + title +
               "</string><key>databaseversion</key><string>" + version + "</string></dict>";
    };
    plat::Bundle::setMainBundlePath(bundle);
    MUISmileyDbUpdater updater;
    EXPECT_EQ(updater.getCurrentAppDBVersion(), "0");  // no list yet
    write(entry("1000000", "2") + entry("1020300", "3") + entry("1030000", "9"));
    EXPECT_EQ(updater.getCurrentAppDBVersion(), "3");
    write(entry("1000000", "2") + entry("1030000", "5") + entry("1010000", "4"));
    EXPECT_EQ(updater.getCurrentAppDBVersion(), "5");
    write("");
    EXPECT_EQ(updater.getCurrentAppDBVersion(), "0");
    plat::Bundle::setMainBundlePath("");
}

}  // namespace
