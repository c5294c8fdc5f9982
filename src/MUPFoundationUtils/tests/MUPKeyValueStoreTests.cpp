#include <gtest/gtest.h>

#include <string>

#include "MUPFoundationUtils/MUPKeyValueStore.h"
#include "ORMTestModels.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace {

class MUPKeyValueStoreTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        path = plat::Sandbox::documentsDirectory() + "/kv.db";
        auto opened = MUPKeyValueStore::open(path);
        ASSERT_TRUE(opened) << opened.error().description();
        store = *opened;
        ASSERT_TRUE(store->createTableWithName("odd 'table\""));
    }
    std::string path;
    std::shared_ptr<MUPKeyValueStore> store;
    const std::string table = "odd 'table\"";
};

TEST_F(MUPKeyValueStoreTest, PutsReplacesReadsAndDeletesJSONValues) {
    EXPECT_TRUE(store->isTableExists(table));
    EXPECT_FALSE(store->isTableExists("missing"));
    const plat::Value list = plat::Value::array({plat::Value::dictionary({{"t", "ä"}}), 2});
    ASSERT_TRUE(store->putObject(list, "list", table));
    ASSERT_TRUE(store->putObject(plat::Value("text"), "it's", table));
    EXPECT_EQ(store->getObjectById("list", table), list);
    EXPECT_EQ(store->getObjectById("it's", table), plat::Value("text"));
    ASSERT_TRUE(store->putObject(plat::Value(3), "list", table));
    EXPECT_EQ(store->getObjectById("list", table), plat::Value(3));
    EXPECT_TRUE(store->getObjectById("none", table).isNil());
    EXPECT_EQ(store->getAllItemsFromTable(table).size(), 2u);
    EXPECT_EQ(sqliteShell(path, "SELECT json FROM \"odd 'table\"\"\" WHERE id = 'it''s'"), "\"text\"");
    EXPECT_FALSE(store->putObject(plat::Value(plat::Date(0)), "date", table));  // not JSON
    ASSERT_TRUE(store->deleteObjectById("list", table));
    EXPECT_TRUE(store->getObjectById("list", table).isNil());
    ASSERT_TRUE(store->clearTable(table));
    EXPECT_TRUE(store->getAllItemsFromTable(table).empty());
    EXPECT_FALSE(store->putObject(plat::Value(1), "x", "missing"));
}

}  // namespace
