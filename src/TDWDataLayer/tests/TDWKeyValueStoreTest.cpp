#include <gtest/gtest.h>

#include "FakeNativeContext.h"
#include "SqliteShell.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWKeyValueStore.h"
#include "TDWDataLayer/TDWLocalStorageBridge.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace {

using plat::Value;
using tdw::test::FakeNativeContext;

class KeyValueStoreTest : public plat::test::TestHomeFixture {
protected:
    void TearDown() override {
        TDWKeyValueStore::sharedStore().resetForTesting();
        TDWEnvironment::resetForTesting();
    }
    TDWKeyValueStore& store() { return TDWKeyValueStore::sharedStore(); }
};

TEST_F(KeyValueStoreTest, KeepsValuesInItsFileAcrossAReopen) {
    EXPECT_EQ(TDWKeyValueStore::storePath(), plat::Sandbox::documentsDirectory() + "/com.qj.kxp/0/keyvalue.sqlite");
    ASSERT_TRUE(store().putString("hello", "greeting", "notes"));
    ASSERT_TRUE(store().putObject(Value::dictionary({{"n", 1}}), "obj", "notes"));
    store().resetForTesting();  // as a new process

    EXPECT_EQ(*store().getStringById("greeting", "notes"), std::optional<std::string>("hello"));
    EXPECT_EQ(*store().getObjectById("obj", "notes"), Value::dictionary({{"n", 1}}));
    EXPECT_EQ(*store().getStringById("obj", "notes"), std::nullopt) << "not a text";
    EXPECT_EQ(*store().getObjectById("missing", "notes"), Value());
    EXPECT_EQ(*store().getCountFromTable("notes"), 2);
    auto all = store().getAllItemsFromTable("notes");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].itemId, "greeting");
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWKeyValueStore::storePath(), "SELECT id, json FROM notes ORDER BY id"),
              "greeting|\"hello\"\nobj|{\"n\":1}\n");
}

TEST_F(KeyValueStoreTest, DeletesByIdAndByLiteralPrefix) {
    for (const char* id : {"a%1", "a%2", "ab3", "b"}) ASSERT_TRUE(store().putString(id, id, "t"));
    ASSERT_TRUE(store().deleteObjectsByIdPrefix("a%", "t"));
    EXPECT_EQ(*store().getCountFromTable("t"), 2) << "\"%\" is no wildcard";
    ASSERT_TRUE(store().deleteObjectsByIdArray({"ab3", "b"}, "t"));
    EXPECT_EQ(*store().getCountFromTable("t"), 0);
    ASSERT_TRUE(store().putString("x", "k", "t"));
    ASSERT_TRUE(store().clearTable("t"));
    EXPECT_EQ(*store().getCountFromTable("t"), 0);
    ASSERT_TRUE(store().dropTable("t"));
    EXPECT_FALSE(*store().isTableExists("t"));
}

TEST_F(KeyValueStoreTest, RefusesTableNamesThatAreNotPlain) {
    for (const char* name : {"", "1abc", "a b", "t\"; DROP TABLE x; --", "a.b"}) {
        EXPECT_FALSE(store().putString("v", "k", name)) << name;
    }
    EXPECT_TRUE(store().putString("v", "k", "plain_Name2"));
}

class LocalStorageBridgeTest : public KeyValueStoreTest {
protected:
    Value call(const std::string& op, const std::shared_ptr<FakeNativeContext>& context, Value param) {
        return bridge_->invokeExportedOperation(op, context, param).value_or(Value("no such operation"));
    }
    std::shared_ptr<TDWLocalStorageBridge> bridge_ = TDWLocalStorageBridge::init();
};

TEST_F(LocalStorageBridgeTest, ValuesArePerComponentAndSurviveANewProcess) {
    auto pageA = std::make_shared<FakeNativeContext>("com.test.a", true);
    auto pageB = std::make_shared<FakeNativeContext>("com.test.b", true);
    EXPECT_EQ(bridge_->callKindOfOperation("setItem"), TDWJSBaseExport::CallKind::Synchronous);
    EXPECT_EQ(call("setItem", pageA, Value::dictionary({{"key", "k"}, {"value", "from a"}})),
              Value::dictionary({{"result", true}}));
    EXPECT_EQ(call("setItem", pageB, Value::dictionary({{"key", "k"}, {"value", "from b"}}))["result"], Value(true));

    TDWKeyValueStore::sharedStore().resetForTesting();
    bridge_ = TDWLocalStorageBridge::init();
    EXPECT_EQ(call("getItem", pageA, Value::dictionary({{"key", "k"}})),
              Value::dictionary({{"result", true}, {"value", "from a"}}));
    EXPECT_EQ(call("getItem", pageB, Value::dictionary({{"key", "k"}}))["value"], Value("from b"));

    EXPECT_EQ(call("removeItem", pageA, Value::dictionary({{"key", "k"}}))["result"], Value(true));
    EXPECT_EQ(call("getItem", pageA, Value::dictionary({{"key", "k"}}))["value"], Value::null());
    EXPECT_EQ(call("getItem", pageB, Value::dictionary({{"key", "k"}}))["value"], Value("from b"));
}

TEST_F(LocalStorageBridgeTest, ValuesOfOneAccountAreNotReadByTheNext) {
    std::string uid = "1001";
    TDWEnvironment::setCurrentUserIdProvider([&] { return std::optional<std::string>(uid); });
    auto page = std::make_shared<FakeNativeContext>("com.test.a", true);
    call("setItem", page, Value::dictionary({{"key", "token"}, {"value", "secret of 1001"}}));
    uid = "2002";
    EXPECT_EQ(call("getItem", page, Value::dictionary({{"key", "token"}}))["value"], Value::null());
}

TEST_F(LocalStorageBridgeTest, RefusesUntrustedPagesAndBadParameters) {
    auto trusted = std::make_shared<FakeNativeContext>("com.test.a", true);
    call("setItem", trusted, Value::dictionary({{"key", "k"}, {"value", "v"}}));

    auto untrusted = std::make_shared<FakeNativeContext>("com.test.a", false);
    for (const char* op : {"getItem", "setItem", "removeItem"}) {
        Value answer = call(op, untrusted, Value::dictionary({{"key", "k"}, {"value", "w"}}));
        EXPECT_EQ(answer["result"], Value(false)) << op;
        EXPECT_EQ(answer["message"], Value("this page may not use the bridge")) << op;
    }
    EXPECT_EQ(call("getItem", trusted, Value::dictionary({{"key", "k"}}))["value"], Value("v")) << "unchanged";

    auto noComponent = std::make_shared<FakeNativeContext>("", true);
    const Value bad[] = {Value(), Value::dictionary({{"key", 5}}), Value::dictionary({{"key", ""}}),
                         Value::dictionary({{"key", std::string(TDWLocalStorageBridge::kMaxKeyBytes + 1, 'k')}})};
    for (const auto& param : bad)
        EXPECT_EQ(call("getItem", trusted, param)["result"], Value(false)) << param.description();
    EXPECT_EQ(call("getItem", noComponent, Value::dictionary({{"key", "k"}}))["result"], Value(false));
    EXPECT_EQ(call("setItem", trusted, Value::dictionary({{"key", "k"}, {"value", 3}}))["result"], Value(false));
    EXPECT_EQ(
        call("setItem", trusted,
             Value::dictionary(
                 {{"key", "k"}, {"value", std::string(TDWLocalStorageBridge::kMaxValueBytes + 1, 'v')}}))["result"],
        Value(false));
}

}  // namespace
