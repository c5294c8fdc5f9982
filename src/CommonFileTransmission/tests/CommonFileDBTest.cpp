// The per-user transfer-state database, checked through the sqlite3 shell.

#include <gtest/gtest.h>

#include <filesystem>

#include "CommonFileTransmission/CommonFileDB.h"
#include "CommonFileTransmission/CommonFileDatabaseManager.h"
#include "TransferTestSupport.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

class CommonFileDBTest : public plat::test::TestHomeFixture {
protected:
    std::shared_ptr<CommonFileDB> open(std::uint64_t uid) {
        manager_ = CommonFileDatabaseManager::initWithUserId(uid);
        EXPECT_TRUE(manager_->setupDatabase());
        return std::make_shared<CommonFileDB>(manager_);
    }
    // Waits until every statement issued so far has run.
    void drain(const std::shared_ptr<CommonFileDB>& db) {
        bool done = false;
        db->queryCommonFileListWithDbDentryIdList({}, [&](const CommonFileDB::List&) { done = true; });
        ASSERT_TRUE(plat::test::runUntil([&] { return done; }));
    }
    std::string sql(const std::string& statement) { return cft_test::sqlite3(manager_->databasePath(), statement); }
    std::shared_ptr<CommonFileDatabaseManager> manager_;
};

TEST_F(CommonFileDBTest, PlaceTableAndVersion) {
    auto db = open(42);
    drain(db);
    EXPECT_EQ(manager_->databasePath(),
              plat::Sandbox::documentsDirectory() + "/com.77.im.sandbox.v8/42/db/IMCommonFile.db");
    EXPECT_EQ(sql("PRAGMA user_version;"), "20150914");
    EXPECT_EQ(sql("SELECT group_concat(name, ',') FROM pragma_table_info('tb_imcommonfile');"),
              "dentryId,downloadState,nReserve1,nReserve2,nReserve3,nReserve4,nReserve5,sReserve1,sReserve2,sReserve3,"
              "sReserve4,sReserve5");
    // A second launch upgrades nothing and keeps the version.
    auto again = open(42);
    drain(again);
    EXPECT_EQ(sql("PRAGMA user_version;"), "20150914");
}

TEST_F(CommonFileDBTest, SaveReplaceQueryAndDelete) {
    auto db = open(7);
    auto file = std::make_shared<CommonFileInfo>();
    file->dbDentryId = "abc_1024";
    file->md5 = "0123456789abcdef0123456789abcdef";
    file->localPath = plat::Sandbox::documentsDirectory() + "/a/b.txt";
    file->totalBytesRead = 10;
    file->totalBytesExpectedToRead = 20;
    file->setDownloadState(CommonFileDownloadStateFailed);
    std::vector<std::optional<plat::Error>> results;
    db->saveCommonFile(file, [&](const auto& error) { results.push_back(error); });
    file->setDownloadState(CommonFileDownloadStateDownloaded);
    file->localPath = plat::Sandbox::documentsDirectory() + "/a/b.txt";
    file->totalBytesRead = 20;
    db->saveCommonFile(file, [&](const auto& error) { results.push_back(error); });
    drain(db);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(sql("SELECT count(*) FROM tb_imcommonfile;"), "1");
    EXPECT_EQ(sql("SELECT dentryId, downloadState, sReserve1, sReserve2, nReserve1, nReserve2, nReserve3, "
                  "nReserve4 IS NULL, sReserve3 IS NULL FROM tb_imcommonfile;"),
              "abc_1024|2|0123456789abcdef0123456789abcdef|a/b.txt|1|20|20|1|1");

    CommonFileDB::List byKey, byMd5, none;
    db->queryCommonFileListWithDbDentryIdList({"abc_1024", "other"}, [&](const auto& list) { byKey = list; });
    db->queryCommonFileListWithMd5List({file->md5}, [&](const auto& list) { byMd5 = list; });
    drain(db);
    ASSERT_EQ(byKey.size(), 1u);
    EXPECT_EQ(byKey[0]->downloadState(), CommonFileDownloadStateDownloaded);
    EXPECT_EQ(byKey[0]->localPath, plat::Sandbox::documentsDirectory() + "/a/b.txt");
    EXPECT_EQ(byKey[0]->totalBytesExpectedToRead, 20u);
    ASSERT_EQ(byMd5.size(), 1u);
    EXPECT_EQ(byMd5[0]->dbDentryId, "abc_1024");

    db->deleteCommonFileWithDbDentryId("abc_1024", nullptr);
    drain(db);
    EXPECT_EQ(sql("SELECT count(*) FROM tb_imcommonfile;"), "0");
}

TEST_F(CommonFileDBTest, UsersHaveSeparateDatabases) {
    auto first = open(1);
    auto file = std::make_shared<CommonFileInfo>();
    file->dbDentryId = "k";
    first->saveCommonFile(file, nullptr);
    drain(first);
    auto second = open(2);
    CommonFileDB::List rows{std::make_shared<CommonFileInfo>()};
    second->queryCommonFileListWithDbDentryIdList({"k"}, [&](const auto& list) { rows = list; });
    drain(second);
    EXPECT_TRUE(rows.empty());
}

TEST_F(CommonFileDBTest, WithoutDatabaseCompletionsStillArrive) {
    // A folder where the database file should be makes opening fail.
    auto manager = CommonFileDatabaseManager::initWithUserId(5);
    const std::string path = CommonFileDatabaseManager::getDataBasePathWithUid(5);
    std::filesystem::create_directories(path);
    EXPECT_FALSE(manager->setupDatabase());
    CommonFileDB db(manager);
    std::optional<plat::Error> saveError;
    bool queried = false;
    db.saveCommonFile(std::make_shared<CommonFileInfo>(), [&](const auto& error) { saveError = error; });
    db.queryCommonFileListWithMd5List({"x"}, [&](const auto& list) { queried = list.empty(); });
    ASSERT_TRUE(plat::test::runUntil([&] { return saveError.has_value() && queried; }));
}

}  // namespace
