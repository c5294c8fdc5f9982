#include <gtest/gtest.h>

#include <filesystem>

#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/DbRecord.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

class SampleRecord : public DbRecord {
public:
    std::vector<DbColumn> dbColumns() const override {
        return {{"key", DbColumnKind::Text},
                {"onlySeneque", DbColumnKind::Number},
                {"fileName", DbColumnKind::Text},
                {"fileSize", DbColumnKind::Number}};
    }
};

class DbRecordTest : public test::TestHomeFixture {
protected:
    void SetUp() override {
        ClassRegistry::shared().define<SampleRecord>("SampleRecord");
        SharedDatabase::resetForTesting();
    }
    void TearDown() override {
        SharedDatabase::resetForTesting();
        Bundle::setMainBundlePath({});
    }
    std::shared_ptr<SampleRecord> record(std::int64_t stamp, std::string key, std::string name = "a.mp4") {
        auto r = std::make_shared<SampleRecord>();
        r->setNumber("onlySeneque", stamp);
        r->setText("key", std::move(key));
        r->setText("fileName", std::move(name));
        return r;
    }
    std::string sqlite(const std::string& path, const std::string& command) {
        auto result = test::runProgram({"sqlite3", path, command});
        EXPECT_TRUE(result.succeeded()) << result.output;
        return result.trimmedOutput();
    }
};

TEST_F(DbRecordTest, RecordsAreRowsOfOneSharedFileUnderTheVersionFolder) {
    // A bundle with a name and a version.
    const auto bundle = fs::path(homePath()) / "App.app";
    fs::create_directories(bundle);
    ASSERT_TRUE(FileManager::writeFile((bundle / "Info.plist").string(),
                                       std::string_view(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleName</key><string>Learning</string>
<key>CFBundleVersion</key><string>3.2.1</string></dict></plist>)")));
    Bundle::setMainBundlePath(bundle.string());
    const auto path = SharedDatabase::databasePath();
    EXPECT_EQ(path, (fs::path(Sandbox::documentsDirectory()) / "3.2.1" / "Database" / "Learning.sqlite").string());

    auto first = record(350024812, "1234_998877");
    first->setChanged(true);
    ASSERT_TRUE(SharedDatabase::shared().save(*first));
    EXPECT_FALSE(first->isChanged());
    ASSERT_TRUE(fs::exists(path));

    const auto schema = sqlite(path, ".schema table_SampleRecord");
    EXPECT_NE(schema.find(R"("onlySeneque" INTEGER PRIMARY KEY UNIQUE)"), std::string::npos) << schema;
    EXPECT_NE(schema.find(R"("key" TEXT)"), std::string::npos) << schema;
    EXPECT_NE(schema.find("CREATE UNIQUE INDEX"), std::string::npos) << schema;

    // Saving twice updates the one row.
    first->setNumber("fileSize", 2048);
    ASSERT_TRUE(SharedDatabase::shared().save(*first));
    EXPECT_EQ(sqlite(path, "select count(*), fileSize from table_SampleRecord"), "1|2048");

    // Hostile text is stored as text.
    auto hostile = record(1, "x'); drop table y;--", "x'); drop table table_SampleRecord;--");
    ASSERT_TRUE(SharedDatabase::shared().save(*hostile));
    EXPECT_EQ(sqlite(path, "select key from table_SampleRecord where onlySeneque = 1"), "x'); drop table y;--");
    EXPECT_EQ(sqlite(path, "select count(*) from table_SampleRecord"), "2");

    // Reading: ascending key order, first match, absent values as empty or 0.
    auto all = SharedDatabase::shared().all("SampleRecord");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->number("onlySeneque"), 1);
    EXPECT_EQ(all[0]->number("fileSize"), 0);
    EXPECT_EQ(all[1]->text("key"), "1234_998877");
    EXPECT_EQ(all[1]->className(), "SampleRecord");
    auto found = SharedDatabase::shared().firstWhere("SampleRecord", "key", Value("1234_998877"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number("fileSize"), 2048);
    EXPECT_FALSE(SharedDatabase::shared().firstWhere("SampleRecord", "key", Value("none")));
    EXPECT_FALSE(SharedDatabase::shared().firstWhere("SampleRecord", "no column", Value("x")));

    // Deleting by key.
    ASSERT_TRUE(SharedDatabase::shared().remove("SampleRecord", 350024812));
    EXPECT_EQ(sqlite(path, "select count(*) from table_SampleRecord"), "1");
}

TEST_F(DbRecordTest, WithoutBundleInformationTheDefaultNameIsUsed) {
    Bundle::setMainBundlePath(homePath());
    const auto path = SharedDatabase::databasePath();
    EXPECT_EQ(fs::path(path).filename(), "default.sqlite");
    EXPECT_EQ(fs::path(path).parent_path().filename(), "Database");
    ASSERT_TRUE(SharedDatabase::shared().save(*record(5, "k")));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(SharedDatabase::shared().all("NoSuchRecord").empty());
}

}  // namespace
}  // namespace plat
