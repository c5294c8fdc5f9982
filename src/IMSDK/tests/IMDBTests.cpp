#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IMSDK/src/DB/IMBaseDatabaseManager.h"
#include "IMSDK/src/DB/IMDatabaseUpdater.h"
#include "IMSDK/src/DB/IMInboxDao.h"
#include "IMSDK/src/DB/IMMsgDataBaseManager.h"
#include "IMSDK/src/DB/IMSConversationConfigDao.h"
#include "IMSDK/src/DB/SqliteDBEncryptManager.h"
#include "IMSDK/src/IMEnvironment/IMSSandBox.h"
#include "IMSDK/src/Manager/IMConfiguration.h"
#include "IMSDKTestSupport.h"

namespace ims::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
    return std::string(APP_SOURCE_DIR) + "/src/IMSDK/tests/fixtures/db/" + name;
}

std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the sqlite3 shell on `path` with `sql` on its standard input.
std::string sqlite3Shell(const std::string& path, const std::string& sql) {
    const fs::path script = fs::path(path).parent_path() / "script.sql";
    {
        std::ofstream out(script);
        out << sql;
    }
    std::string output;
    FILE* pipe = popen(("sqlite3 " + shellQuote(path) + " < " + shellQuote(script.string()) + " 2>&1").c_str(), "r");
    std::array<char, 4096> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    if (pipe) pclose(pipe);
    fs::remove(script);
    return output;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class IMDBTests : public IMSDKFixture {
protected:
    std::shared_ptr<IMConfiguration> configurationFor(std::uint64_t uid) {
        return IMConfiguration::configurationWithUid(uid);
    }
    static std::string dbPath(const std::shared_ptr<IMConfiguration>& configuration) {
        return configuration->sandBox()->docPath() + "/db/IMMsg.db";
    }
    // A file written by an older application at `version`.
    static void writeFixture(const std::string& path, int version) {
        fs::create_directories(fs::path(path).parent_path());
        std::string sql = fileText(fixture("schema_v0.sql"));
        for (int v = 1; v <= std::min(version, 3); ++v)
            sql += fileText(fixture("upgrade_v" + std::to_string(v) + ".sql"));
        sql += fileText(fixture("rows.sql"));
        sql += "PRAGMA user_version=" + std::to_string(version) + ";\n";
        ASSERT_EQ(sqlite3Shell(path, sql), "");
    }
    // Every table's columns (name, type, pk) and every index, as the shell lists them.
    static std::string shape(const std::string& path) {
        std::string out;
        std::istringstream names(
            sqlite3Shell(path, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"));
        for (std::string name; std::getline(names, name);) {
            std::string quotedName = "\"";
            for (char c : name) quotedName += c == '"' ? std::string("\"\"") : std::string(1, c);
            quotedName += "\"";
            out += name + ":" +
                   sqlite3Shell(path, "SELECT name, type, pk FROM pragma_table_info('" +
                                          std::string(name).replace(0, 0, "") + "');");
            (void)quotedName;
        }
        return out;
    }
};

TEST_F(IMDBTests, ANewUserGetsTheFixedTablesAtVersionFour) {
    auto configuration = configurationFor(4711);
    auto manager = std::make_shared<IMMsgDataBaseManager>();
    ASSERT_TRUE(manager->setupDatabase(configuration));
    const std::string path = dbPath(configuration);
    EXPECT_NE(path.find("com.77.im.sandbox.v8/4711/db/IMMsg.db"), std::string::npos) << path;
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "4\n");
    EXPECT_EQ(sqlite3Shell(path, "SELECT name||' '||type||' '||pk FROM pragma_table_info('RecentConversationInfo');"),
              "conversationID xmlText 0\nentityGroupType INTEGER 0\ngroupId INTEGER 0\ncontactUri xmlText 0\n"
              "contactName xmlText 0\nunreadMessageAmount INTEGER 0\next xmlText 0\ndbId INTEGER 1\n"
              "messageDbId INTEGER 0\ntime INTEGER 0\ncontent xmlText 0\nisRecall boolean 0\nstatus INTEGER 0\n"
              "sender TEXT 0\nmessageext xmlText 0\n");
    EXPECT_EQ(sqlite3Shell(path, "SELECT name||' '||type||' '||pk FROM pragma_table_info('inbox');"),
              "inboxMessageId INTEGER 1\ntime INTEGER 0\n");
    EXPECT_EQ(sqlite3Shell(path, "SELECT name||' '||type||' '||pk FROM pragma_table_info('ConversationConfig');"),
              "conversationID TEXT 1\nobject TEXT 0\nkey TEXT 2\ntype INTEGER 0\n");
    EXPECT_EQ(sqlite3Shell(path, "SELECT count(*) FROM testencrypto;"), "0\n");
    // A second set-up changes nothing.
    const std::string dump = sqlite3Shell(path, ".dump");
    ASSERT_TRUE(std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration));
    EXPECT_EQ(sqlite3Shell(path, ".dump"), dump);
}

TEST_F(IMDBTests, MessageTablesAreMadeOnFirstUseOncePerIdAndType) {
    auto configuration = configurationFor(4712);
    auto manager = std::make_shared<IMMsgDataBaseManager>();
    manager->setupDatabase(configuration);
    const std::string id = "it's \"x\" [1]";
    ASSERT_TRUE(manager->conv_isTableExistInDatabase(id, 0));
    ASSERT_TRUE(manager->conv_isTableExistInDatabase(id, 0));
    ASSERT_TRUE(manager->conv_isTableExistInDatabase(id, 1));
    const std::string path = dbPath(configuration);
    EXPECT_EQ(
        sqlite3Shell(path, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'Msg%' ORDER BY name;"),
        "Msg_0_" + id + "\nMsg_1_" + id + "\n");
    const std::string table = "Msg_0_it''s \"x\" [1]";
    EXPECT_EQ(sqlite3Shell(path, "SELECT name||' '||type||' '||pk FROM pragma_table_info('" + table + "');"),
              "sender xmlText 0\ntime INTEGER 0\nisRead boolean 0\nisAck boolean 0\nisListen boolean 0\n"
              "status INTEGER 0\ncontent xmlText 0\next xmlText 0\nmessageType INTEGER 0\nmessageId INTEGER 0\n"
              "inboxMessageId INTEGER 0\ndbId INTEGER 1\nreplaceId TEXT 0\nisRecall boolean 0\n");
    EXPECT_EQ(sqlite3Shell(path, "SELECT count(*) FROM pragma_index_list('" + table + "');"), "4\n");

    // Eight callers racing for one new table all get yes; one table is made.
    std::atomic<int> yes{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { yes += manager->conv_isTableExistInDatabase("race", 1) ? 1 : 0; });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(yes.load(), 8);
    EXPECT_EQ(sqlite3Shell(path, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='Msg_1_race';"),
              "1\n");

    // A table that exists but is not in the list is found, not re-created.
    auto second = std::make_shared<IMMsgDataBaseManager>();
    second->setupDatabase(configuration);
    EXPECT_TRUE(second->conv_isTableExistInDatabase("race", 1));
}

class IMDBUpgradeTests : public IMDBTests, public ::testing::WithParamInterface<int> {};

// The column selection of every table (but the probe table) as it is now.
std::map<std::string, std::string> columnSelections(const std::string& path) {
    std::map<std::string, std::string> selections;
    std::istringstream names(sqlite3Shell(path, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"));
    for (std::string name; std::getline(names, name);) {
        if (name == "testencrypto") continue;
        std::string literal = name;
        for (std::size_t at = 0; (at = literal.find('\'', at)) != std::string::npos; at += 2) literal.insert(at, "'");
        std::string select = sqlite3Shell(path,
                                          "SELECT group_concat('quote(\"' || replace(name,'\"','\"\"') || '\")', "
                                          "'||''|''||') FROM pragma_table_info('" +
                                              literal + "');");
        select.pop_back();
        selections[name] = select;
    }
    return selections;
}

// The rows of every table in `selections`, with those columns, as SQL literals.
std::string rowsOf(const std::string& path, const std::map<std::string, std::string>& selections) {
    std::string out;
    for (const auto& [name, select] : selections) {
        std::string quotedName = "\"";
        for (char c : name) quotedName += c == '"' ? std::string("\"\"") : std::string(1, c);
        quotedName += "\"";
        out += name + "\n" +
               sqlite3Shell(path, "SELECT rowid||':'||" + select + " FROM " + quotedName + " ORDER BY rowid;");
    }
    return out;
}

TEST_P(IMDBUpgradeTests, AnOlderFileReachesVersionFourWithEveryRow) {
    const int version = GetParam();
    auto configuration = configurationFor(5000 + version);
    const std::string path = dbPath(configuration);
    writeFixture(path, version);
    auto selections = columnSelections(path);
    // The summary step rewrites the unread count by design; it is checked below.
    if (version < 3) {
        auto& recent = selections["RecentConversationInfo"];
        const std::string unread = "quote(\"unreadMessageAmount\")||'|'||";
        recent.erase(recent.find(unread), unread.size());
    }
    const std::string before = rowsOf(path, selections);
    auto manager = std::make_shared<IMMsgDataBaseManager>();
    ASSERT_TRUE(manager->setupDatabase(configuration));
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "4\n");
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA integrity_check;"), "ok\n");

    // Same shape as a file the code makes new, message tables included.
    auto fresh = configurationFor(6000 + version);
    auto freshManager = std::make_shared<IMMsgDataBaseManager>();
    freshManager->setupDatabase(fresh);
    freshManager->conv_isTableExistInDatabase("1001", 0);
    const std::string shapeSql =
        "SELECT m.name, p.name, p.type, p.pk FROM sqlite_master m JOIN pragma_table_info(m.name) p "
        "WHERE m.type='table' AND m.name IN ('RecentConversationInfo','inbox','ConversationConfig','Msg_0_1001') "
        "ORDER BY m.name, p.cid;"
        "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name IN "
        "('RecentConversationInfo','inbox','ConversationConfig','Msg_0_1001') ORDER BY name;";
    EXPECT_EQ(sqlite3Shell(path, shapeSql), sqlite3Shell(dbPath(fresh), shapeSql));
    EXPECT_EQ(sqlite3Shell(path, "SELECT count(*) FROM sqlite_master WHERE type='index' AND name LIKE 'idx_Msg%';"),
              "20\n");

    // Every old row with its old columns unchanged.
    EXPECT_EQ(rowsOf(path, selections), before);
    if (version < 2) {
        EXPECT_EQ(sqlite3Shell(
                      path, "SELECT count(*) FROM [Msg_0_1001] WHERE replaceId IS NOT NULL OR isRecall IS NOT NULL;"),
                  "0\n");
    }
    if (version < 3) {
        // Each summary equals an independent query on its table.
        for (const auto& [id, table] : std::vector<std::pair<std::string, std::string>>{
                 {"1001", "Msg_0_1001"}, {"2002", "Msg_1_2002"}, {"it''s x", "Msg_7_it's x"}, {"a_b", "Msg_0_a_b"}}) {
            const std::string t = "\"" + table + "\"";
            EXPECT_EQ(sqlite3Shell(path,
                                   "SELECT unreadMessageAmount, messageDbId, quote(content), status, time, sender, "
                                   "quote(messageext) FROM RecentConversationInfo WHERE conversationID='" +
                                       id + "';"),
                      sqlite3Shell(path, "SELECT (SELECT count(*) FROM " + t +
                                             " WHERE isRead=0), dbId, quote(content), "
                                             "status, time, sender, quote(ext) FROM " +
                                             t + " ORDER BY time DESC LIMIT 1;"))
                << table;
        }
        EXPECT_EQ(sqlite3Shell(path,
                               "SELECT unreadMessageAmount, quote(time) FROM RecentConversationInfo "
                               "WHERE conversationID IN ('empty','notable') ORDER BY conversationID;"),
                  "3|NULL\n1|NULL\n");
    }
    // A second set-up changes nothing.
    const std::string dump = sqlite3Shell(path, ".dump");
    std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
    EXPECT_EQ(sqlite3Shell(path, ".dump"), dump);
}

INSTANTIATE_TEST_SUITE_P(Versions, IMDBUpgradeTests, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(IMDBTests, ANewerFileIsLeftAtItsVersionWithOneErrorRecord) {
    auto configuration = configurationFor(5005);
    const std::string path = dbPath(configuration);
    writeFixture(path, 5);
    const std::string dumpBefore = sqlite3Shell(path, ".dump");
    std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "5\n");
    // The probe table of the version reads is the only addition.
    EXPECT_EQ(sqlite3Shell(path, "DROP TABLE testencrypto;\n.dump\n"), dumpBefore);
    const std::string log = logText();
    std::size_t count = 0;
    for (std::size_t at = 0; (at = log.find("is newer than", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 1u);
}

TEST_F(IMDBTests, AFailedUpgradeLeavesTheFileAtItsOldVersionAndPassesOnceMended) {
    auto configuration = configurationFor(5100);
    const std::string path = dbPath(configuration);
    writeFixture(path, 2);
    sqlite3Shell(path,
                 "CREATE TRIGGER stop BEFORE UPDATE ON RecentConversationInfo BEGIN SELECT RAISE(ABORT, 'no'); END;");
    sqlite3Shell(path, "CREATE TABLE testencrypto (column1 integer);");
    const std::string dump = sqlite3Shell(path, ".dump");
    std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
    EXPECT_EQ(sqlite3Shell(path, ".dump"), dump);
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "2\n");
    EXPECT_NE(logText().find("升级数据库失败"), std::string::npos);

    sqlite3Shell(path, "DROP TRIGGER stop;");
    std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "4\n");
    EXPECT_EQ(
        sqlite3Shell(path, "SELECT unreadMessageAmount, time FROM RecentConversationInfo WHERE conversationID='a_b';"),
        "2|90\n");
}

// An older settings file written by python's plistlib.
void writeLegacyPlist(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string script =
        "import plistlib, datetime, sys\n"
        "d = {'1001': {'mute': True, 'ratio': 2.5, 'stickTime': datetime.datetime(2020, 1, 2, 3, 4, 5),"
        " 'draft_text': 'hi \\'x\\'', 'atYou': {'a': 1}, 'list': [1, 'two']},"
        " 'a_b': {'mute': False, 'count': 7}}\n"
        "open(sys.argv[1], 'wb').write(plistlib.dumps(d))\n";
    const fs::path scriptPath = fs::path(path).parent_path() / "make.py";
    std::ofstream(scriptPath) << script;
    ASSERT_EQ(std::system(("python3 " + shellQuote(scriptPath.string()) + " " + shellQuote(path)).c_str()), 0);
    fs::remove(scriptPath);
}

TEST_F(IMDBTests, TheOlderSettingsFileMovesIntoTheTableAndGoesAfterTheCommit) {
    auto configuration = configurationFor(5200);
    const std::string path = dbPath(configuration);
    writeFixture(path, 2);
    const std::string plist = IMSConversationConfigDao::legacyConfigPath(configuration);
    writeLegacyPlist(plist);

    // A folder that will not let the file go: nothing changes (a superuser
    // may remove the file anyway, so this part needs an ordinary user).
    if (::geteuid() != 0) {
        sqlite3Shell(path, "CREATE TABLE testencrypto (column1 integer);");
        const std::string dump = sqlite3Shell(path, ".dump");
        fs::permissions(fs::path(plist).parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
        std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
        fs::permissions(fs::path(plist).parent_path(), fs::perms::owner_all);
        EXPECT_EQ(sqlite3Shell(path, ".dump"), dump);
        EXPECT_TRUE(fs::exists(plist));
    }

    std::make_shared<IMMsgDataBaseManager>()->setupDatabase(configuration);
    EXPECT_EQ(sqlite3Shell(path, "PRAGMA user_version;"), "4\n");
    EXPECT_FALSE(fs::exists(plist));
    EXPECT_EQ(sqlite3Shell(path,
                           "SELECT conversationID, key, type, object FROM ConversationConfig "
                           "ORDER BY conversationID, key;"),
              "1001|atYou|4|{\"a\":1}\n1001|draft_text|1|hi 'x'\n1001|list|5|[1,\"two\"]\n1001|mute|2|1\n"
              "1001|ratio|2|2.5\n1001|stickTime|3|1577934245.000000_ims_date_suffix\na_b|count|2|7\na_b|mute|2|0\n");
}

TEST_F(IMDBTests, ConversationSettingsSurviveARestartInCallOrder) {
    auto configuration = configurationFor(5250);
    auto manager = std::make_shared<IMMsgDataBaseManager>();
    manager->setupDatabase(configuration);
    const plat::Date date(1600000000.123456);
    {
        IMSConversationConfigDao store(manager);
        EXPECT_TRUE(store.updateObject(plat::Value(true), "c1", "mute"));
        EXPECT_TRUE(store.updateObject(plat::Value(2.5), "c1", "ratio"));
        EXPECT_TRUE(store.updateObject(plat::Value(date), "c1", "stickTime"));
        EXPECT_TRUE(store.updateObject(plat::Value("draft"), "c1", "draft_text"));
        EXPECT_TRUE(store.updateObject(plat::Value::dictionary({{"k", plat::Value(1)}}), "c1", "atYou"));
        EXPECT_TRUE(store.updateObject(plat::Value::array({plat::Value(1), plat::Value("x")}), "c1", "list"));
        EXPECT_TRUE(store.updateObject(plat::Value(plat::Data()), "c1", "blob"));  // not storable
        EXPECT_FALSE(store.updateObject(plat::Value(1), "", "k"));
        EXPECT_FALSE(store.updateObjects({plat::Value(1), plat::Value(2)}, {"a", "b", "c"}, "k"));
        for (int i = 0; i < 1000; ++i) store.updateObject(plat::Value(i), "c2", "n");
        store.saveMuteList({{"items", plat::Value::array({plat::Value::dictionary(
                                          {{"convid", plat::Value(123)}, {"no_disturb", plat::Value(true)}})})}});
        store.drain();
    }
    const std::string path = dbPath(configuration);
    EXPECT_EQ(sqlite3Shell(path, "SELECT conversationID, key, type, object FROM ConversationConfig ORDER BY 1, 2;"),
              "123|mute|2|1\nc1|atYou|4|{\"k\":1}\nc1|draft_text|1|draft\nc1|list|5|[1,\"x\"]\nc1|mute|2|1\n"
              "c1|ratio|2|2.5\nc1|stickTime|3|1600000000.123456_ims_date_suffix\nc2|n|2|999\n");
    EXPECT_NE(logText().find("暂不支持该数据类型"), std::string::npos);

    IMSConversationConfigDao reloaded(manager);
    EXPECT_EQ(reloaded.getObjectWithConversationID("c1", "mute"), plat::Value(1));
    EXPECT_EQ(reloaded.getObjectWithConversationID("c1", "ratio"), plat::Value(2.5));
    EXPECT_NEAR(reloaded.getObjectWithConversationID("c1", "stickTime").asDate().timeIntervalSince1970(),
                1600000000.123456, 1e-6);
    EXPECT_EQ(reloaded.getObjectWithConversationID("c1", "list").asArray().size(), 2u);
    EXPECT_TRUE(reloaded.getObjectWithConversationID("a", "k").isNil());
    EXPECT_TRUE(reloaded.removeKey("mute"));
    EXPECT_TRUE(reloaded.getObjectWithConversationID("123", "mute").isNil());
    reloaded.drain();
    EXPECT_EQ(sqlite3Shell(path, "SELECT count(*) FROM ConversationConfig WHERE key='mute';"), "0\n");
}

TEST_F(IMDBTests, TheUpdaterKeepsWhatSucceededInAQueueAndNothingOfAFailedBatch) {
    const std::string directory = homePath() + "/updater";
    fs::create_directories(directory);
    const std::string path = directory + "/u.db";
    IMDatabaseUpdater updater;
    EXPECT_EQ(updater.getDatabeseVersion(path), 0);
    EXPECT_TRUE(updater.setDatabaseVersion(path, 4));
    EXPECT_EQ(updater.getDatabeseVersion(path), 4);

    auto queue = MUPSQLiteQueue::databaseQueueWithPath(path);
    const std::vector<std::string> batch = {"CREATE TABLE one (a)", "CREATE TABLE broken (", "CREATE TABLE three (a)"};
    EXPECT_FALSE(updater.creatTableInQueue(queue, batch));
    EXPECT_EQ(
        sqlite3Shell(path, "SELECT name FROM sqlite_master WHERE type='table' AND name!='testencrypto' ORDER BY name;"),
        "one\nthree\n");
    size_t errors = 0;
    const std::string log = logText();
    for (std::size_t at = 0; (at = log.find("error:", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 1u);

    const std::string other = directory + "/v.db";
    const std::string before =
        sqlite3Shell(other, "CREATE TABLE IF NOT EXISTS testencrypto (column1 integer);\n.dump\n");
    EXPECT_FALSE(updater.updateDatabaseWithPath(other, batch));
    EXPECT_EQ(sqlite3Shell(other, ".dump"), before);
    EXPECT_TRUE(updater.updateDatabaseWithPath(other, {"CREATE TABLE ok (a)"}));

    EXPECT_EQ(updater.getDBInfoValue(path, "version"), "0");
    sqlite3Shell(path, "CREATE TABLE CurrentVersion (name text PRIMARY KEY, value text);");
    EXPECT_TRUE(updater.setDBInfoValue("7", "it's \"v\"", path));
    EXPECT_EQ(updater.getDBInfoValue(path, "it's \"v\""), "7");
    EXPECT_EQ(updater.iLocalVersion(), 7);
    EXPECT_EQ(sqlite3Shell(path, "SELECT value FROM CurrentVersion WHERE name='it''s \"v\"';"), "7\n");

    // Nested turns of the re-entrant queue run at once with the same connection.
    auto recursive = SqlboxQueueRecusive::databaseQueueWithPath(path);
    ASSERT_TRUE(recursive);
    recursive->inDatabase([&](MUPSQLiteConnection& outer) {
        const auto thread = std::this_thread::get_id();
        recursive->inDatabase([&](MUPSQLiteConnection& inner) {
            EXPECT_EQ(&inner, &outer);
            EXPECT_EQ(std::this_thread::get_id(), thread);
        });
    });
}

TEST_F(IMDBTests, TheInboxStoreKeepsIdsAndSeconds) {
    auto configuration = configurationFor(5300);
    auto manager = std::make_shared<IMMsgDataBaseManager>();
    manager->setupDatabase(configuration);
    IMInboxDao inbox(manager);
    auto arrival = [](plat::Value id, std::uint64_t time) {
        auto message = IMCoreMessage::initWithType(0);
        plat::Dictionary content;
        if (!id.isNil()) content.set("kCN_CONV_MSG_ARRIVED_INBOX_MSG_ID", id);
        content.set("kCN_CONV_MSG_ARRIVED_MSG_TIME", plat::Value(static_cast<std::int64_t>(time)));
        message->setContent(content);
        return message;
    };
    EXPECT_FALSE(inbox.inbox_addMessage(*arrival(plat::Value(), 1)));
    EXPECT_FALSE(inbox.inbox_addMessage(*arrival(plat::Value(0), 1)));
    EXPECT_TRUE(inbox.inbox_addMessage(*arrival(plat::Value(10), 1500000000ull)));
    EXPECT_TRUE(inbox.inbox_addMessage(*arrival(plat::Value(20), 1500000000ull << 32)));
    EXPECT_TRUE(inbox.inbox_addMessage(*arrival(plat::Value(30), 1600000000ull)));
    EXPECT_FALSE(inbox.inbox_addMessage(*arrival(plat::Value(30), 5)));
    const std::string path = dbPath(configuration);
    EXPECT_EQ(sqlite3Shell(path, "SELECT inboxMessageId||' '||time FROM inbox ORDER BY 1;"),
              "10 1500000000\n20 1500000000\n30 1600000000\n");
    auto all = inbox.inbox_getAllMessage();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].inbox_msgId, 30u);
    EXPECT_EQ(all[2].inbox_msgId, 10u);
    EXPECT_FALSE(inbox.inbox_getInboxMessage(99));
    EXPECT_FALSE(inbox.inbox_isMessageExist(99));
    EXPECT_TRUE(inbox.inbox_isMessageExist(20));
    EXPECT_EQ(inbox.inbox_getInboxMessage(20)->time, 1500000000u);
    EXPECT_TRUE(inbox.inbox_deleteLessThanTime(1500000000));
    EXPECT_EQ(inbox.inbox_getAllMessage().size(), 3u);
    EXPECT_TRUE(inbox.inbox_deleteLessThanInboxId(20));
    EXPECT_EQ(sqlite3Shell(path, "SELECT inboxMessageId FROM inbox;"), "30\n");
    EXPECT_FALSE(IMInboxDao::instance()->inbox_isMessageExist(30));
}

TEST_F(IMDBTests, TheEncryptionConventionKeepsPlainFilesPlain) {
    EXPECT_EQ(SqliteDBEncryptManager::encryptedDatabaseTemporaryPath("/a/b/IMMsg.db"), "/a/b/IMMsg_encrypte.db");
    EXPECT_EQ(SqliteDBEncryptManager::encryptedDatabaseTemporaryPath("/a/b/plain"), "/a/b/plain_encrypte");
    const std::string directory = homePath() + "/enc";
    fs::create_directories(directory);
    const std::string plain = directory + "/p.db";
    auto queue = QJEncryptoDatabaseQueue::databaseQueueWithPath(plain);
    ASSERT_TRUE(queue);
    EXPECT_EQ(sqlite3Shell(plain, "SELECT count(*) FROM testencrypto;"), "0\n");
    EXPECT_FALSE(SqliteDBEncryptManager::databaseEncryptedAlreadyWithPath(plain, nullptr));
    sqlite3Shell(plain, "CREATE TABLE t (a); INSERT INTO t VALUES ('kept');");
    const std::string dump = sqlite3Shell(plain, ".dump");
    EXPECT_FALSE(SqliteDBEncryptManager::encryptExistDatabase(plain, SqliteDBEncryptManager::databaseKey()));
    EXPECT_EQ(sqlite3Shell(plain, ".dump"), dump);
    EXPECT_FALSE(fs::exists(directory + "/p_encrypte.db"));

    const std::string noise = directory + "/noise.db";
    std::ofstream(noise) << std::string(4096, '\x5a');
    EXPECT_TRUE(SqliteDBEncryptManager::databaseEncryptedAlreadyWithPath(noise, nullptr));
    auto keyed = QJEncryptoDatabaseQueue::databaseQueueWithPath(noise);
    ASSERT_TRUE(keyed);
    EXPECT_FALSE(
        keyed->inDatabase([](MUPSQLiteConnection& db) { return db.executeUpdate("CREATE TABLE x (a)").ok(); }));
    std::optional<plat::Error> error;
    EXPECT_FALSE(SqliteDBEncryptManager::databaseEncryptedAlreadyWithDatabase(nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "SqliteDBEncryptManager.domain");
    EXPECT_EQ(logText().find(SqliteDBEncryptManager::databaseKey()), std::string::npos);
    EXPECT_FALSE(SqliteDBEncryptManager::databaseKey().empty());

    EXPECT_FALSE(SqliteDBEncryptManager::userDatabaseEncryptedAlready(9000000000000000001ull));
    SqliteDBEncryptManager::writeUserDatabaseEncrypted(true, 9000000000000000001ull);
    SqliteDBEncryptManager::writeUserDatabaseEncrypted(false, 7);
    EXPECT_TRUE(SqliteDBEncryptManager::userDatabaseEncryptedAlready(9000000000000000001ull));
    EXPECT_FALSE(SqliteDBEncryptManager::userDatabaseEncryptedAlready(7));
    EXPECT_TRUE(
        SqliteDBEncryptManager::dictionaryFromUserDaults()->contains("UserDatabaseEncrypted_9000000000000000001"));
}

TEST_F(IMDBTests, TheBaseManagerBacksUpALiveWriteAheadLogAndOverwritesOnlyFromAnExistingSource) {
    auto configuration = configurationFor(5400);
    IMBaseDatabaseManager base;
    ASSERT_TRUE(base.createUserDirectory(configuration));
    ASSERT_TRUE(base.createUserDirectory(configuration));
    const std::string path = configuration->sandBox()->docPath() + "/db/live.db";
    auto writer = base.openDatabaseWithPath(path);
    ASSERT_TRUE(writer);
    writer->inDatabase([](MUPSQLiteConnection& db) {
        (void)db.scalar("PRAGMA journal_mode=WAL");
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (a)").ok());
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (?)", {plat::Value("committed")}).ok());
    });
    ASSERT_TRUE(fs::exists(path + "-wal"));
    std::ofstream(path + ".bak") << "old backup";
    ASSERT_TRUE(base.backUpDataBaseWithPath(path));
    EXPECT_EQ(sqlite3Shell(path + ".bak", "PRAGMA integrity_check; SELECT a FROM t;"), "ok\ncommitted\n");

    const std::string dump = sqlite3Shell(path, ".dump");
    EXPECT_FALSE(base.overWriteDataBaseWithPath(path, "missing.db"));
    EXPECT_EQ(sqlite3Shell(path, ".dump"), dump);
}

}  // namespace
}  // namespace ims::test
