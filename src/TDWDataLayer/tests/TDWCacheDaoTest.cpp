#include <gtest/gtest.h>

#include "CacheTestSupport.h"
#include "SqliteShell.h"
#include "TDWDataLayer/TDWCacheDao.h"
#include "TDWDataLayer/TDWListCacheDaoAdapter.h"
#include "TestModels.h"
#include "plat/Clock.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"

namespace {

using plat::Value;
using plat::test::Reply;
using tdw::test::CacheTest;
using tdw::test::ReportLog;

Value row(int id, const std::string& name) { return Value::dictionary({{"id", id}, {"name", name}}); }

std::string itemsJSON(const std::vector<std::pair<int, std::string>>& rows, int count) {
    plat::Array items;
    for (const auto& [id, name] : rows) items.push_back(row(id, name));
    return *plat::Json::write(Value::dictionary({{"items", Value(items)}, {"count", count}}));
}

class ItemsDao : public TDWCacheDao {
public:
    explicit ItemsDao(std::string base) : base_(std::move(base)) {}
    Value listDataSourceDefine() const override {
        return Value::dictionary(
            {{"type", "cacheProxy"},
             {"apiId", Value::dictionary({{"ns", "test"}, {"name", "items"}})},
             {"mode", "list"},
             {"expire", 600},
             {"pagesize", 2},
             {"response_field", Value::dictionary({{"key_field", "id"}, {"sort_field", "id"}})},
             {"api",
              Value::dictionary({{"url", "${BaseUrl}/groups/${group}/items?$offset=${__start}&$limit=${__count}"}})}});
    }
    Value detailDataSourceDefine() const override {
        return Value::dictionary({{"type", "cacheProxy"},
                                  {"apiId", Value::dictionary({{"ns", "test"}, {"name", "item"}})},
                                  {"mode", "detail"},
                                  {"expire", 600},
                                  {"api", Value::dictionary({{"url", "${BaseUrl}/items/${item_id}"}})}});
    }
    void bindParam(TDWDataLayerBase& layer) override { layer.bindArguments(Value::dictionary({{"BaseUrl", base_}})); }

private:
    std::string base_;
};

class CacheDaoTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        tdw::test::registerTestModels();
    }
    /// One list read to its end.
    std::vector<tdw::test::Report> readList(bool forced, const Value& params = Value::dictionary({{"group", 7}})) {
        ReportLog log;
        dao_->retrieveListDataWithListener(log.listListener(), params, forced);
        EXPECT_TRUE(log.waitForDone());
        return log.reports();
    }
    static std::vector<std::string> kinds(const std::vector<tdw::test::Report>& reports) {
        std::vector<std::string> out;
        for (const auto& r : reports) out.push_back(r.kind);
        return out;
    }

    plat::test::VirtualClockScope clock_;
    std::shared_ptr<ItemsDao> dao_ = std::make_shared<ItemsDao>(server_.baseURL());
};

TEST_F(CacheDaoTest, FirstReadReportsServerDataAndStoresTheRowsForTheUser) {
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({{1, "a"}, {2, "b"}}, 5)));
    auto reports = readList(false);
    ASSERT_EQ(kinds(reports), (std::vector<std::string>{"server", "done"}));
    EXPECT_EQ(reports[0].data, Value::array({row(1, "a"), row(2, "b")}));
    EXPECT_EQ(reports[0].values, plat::Dictionary({{"count", 5}}));
    for (const auto& r : reports) {
        EXPECT_TRUE(r.onLayerQueue) << r.kind;
        EXPECT_FALSE(r.onMain) << r.kind;
    }
    ASSERT_EQ(server_.requestCount(), 1u);
    EXPECT_EQ(server_.lastRequest()->target, "/groups/7/items?%24limit=2&%24offset=0");
    EXPECT_EQ(dao_->listReadCount(), 1);

    const std::string db = TDWDbManager::databasePath();
    EXPECT_EQ(db, plat::Sandbox::documentsDirectory() + "/0/db/basic.db");
    EXPECT_EQ(tdw::test::sqlite3Shell(db,
                                      "SELECT member_id, ns, name, position, row_key, data FROM tdw_cache_row"
                                      " ORDER BY position"),
              "1001|test|items|0|1|{\"id\":1,\"name\":\"a\"}\n1001|test|items|1|2|{\"id\":2,\"name\":\"b\"}\n");
    EXPECT_EQ(tdw::test::sqlite3Shell(db, "SELECT member_id, mode, url, body FROM tdw_cache_entry"),
              "1001|list|" + server_.baseURL() + "/groups/7/items|{\"count\":5}\n");
}

TEST_F(CacheDaoTest, WithinExpireTheCacheAnswersAloneThenOneRequestWhenDueOrForced) {
    server_.onSequence("GET", "/groups/7/items",
                       {Reply::json(itemsJSON({{1, "a"}, {2, "b"}}, 2)), Reply::json(itemsJSON({{1, "a2"}}, 1)),
                        Reply::json(itemsJSON({{3, "c"}}, 1))});
    readList(false);

    auto cached = readList(false);
    ASSERT_EQ(kinds(cached), (std::vector<std::string>{"cache", "done"}));
    EXPECT_EQ(cached[0].data, Value::array({row(1, "a"), row(2, "b")}));
    EXPECT_FALSE(cached[0].isDue);
    EXPECT_EQ(cached[0].values, plat::Dictionary({{"count", 2}}));
    EXPECT_EQ(server_.requestCount(), 1u);

    plat::Clock::advance(600);
    auto due = readList(false);
    ASSERT_EQ(kinds(due), (std::vector<std::string>{"cache", "server", "done"}));
    EXPECT_TRUE(due[0].isDue);
    EXPECT_EQ(due[1].data, Value::array({row(1, "a2")}));
    EXPECT_EQ(server_.requestCount(), 2u);

    auto forced = readList(true);
    ASSERT_EQ(kinds(forced), (std::vector<std::string>{"server", "done"})) << "a forced read skips the cache";
    EXPECT_EQ(forced[0].data, Value::array({row(3, "c")}));
    EXPECT_EQ(server_.requestCount(), 3u);
}

TEST_F(CacheDaoTest, NextPageAsksTheNextOffsetAndStoresThePageAtIt) {
    server_.on("GET", "/groups/7/items", [](const plat::test::RecordedRequest& r) {
        int offset = std::stoi(r.queryValue("$offset").value_or("0"));
        return Reply::json(itemsJSON({{offset + 1, "r"}, {offset + 2, "r"}}, 6));
    });
    readList(false);
    for (int page = 1; page <= 2; ++page) {
        ReportLog log;
        dao_->nextPageWithListener(log.listListener());
        ASSERT_TRUE(log.waitForDone());
        ASSERT_EQ(log.kinds(), (std::vector<std::string>{"server", "done"}));
        EXPECT_EQ(log.reports()[0].data[0]["id"], Value(page * 2 + 1));
    }
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].queryValue("$offset"), "2");
    EXPECT_EQ(requests[2].queryValue("$offset"), "4");
    EXPECT_EQ(requests[2].queryValue("$limit"), "2");
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                      "SELECT group_concat(row_key) FROM "
                                      "(SELECT row_key FROM tdw_cache_row ORDER BY position)"),
              "1,2,3,4,5,6\n");
}

TEST_F(CacheDaoTest, AnErrorAnswerReportsTheErrorAndDoneAndKeepsTheStoredCopy) {
    server_.onSequence("GET", "/groups/7/items",
                       {Reply::json(R"({"code":"TEST/DOWN","message":"down"})", 503),
                        Reply::json(itemsJSON({{1, "a"}}, 1)), Reply::json(R"({"code":"TEST/DOWN"})", 500)});
    auto failed = readList(false);
    ASSERT_EQ(kinds(failed), (std::vector<std::string>{"error", "done"}));
    EXPECT_NE(failed[0].data.asString().find("TEST/DOWN"), std::string::npos) << failed[0].data.asString();

    readList(false);
    plat::Clock::advance(601);
    auto stale = readList(false);
    ASSERT_EQ(kinds(stale), (std::vector<std::string>{"cache", "error", "done"}));
    EXPECT_EQ(stale[0].data, Value::array({row(1, "a")}));
    auto again = readList(false);
    ASSERT_EQ(kinds(again), (std::vector<std::string>{"cache", "error", "done"}));
    EXPECT_EQ(again[0].data, Value::array({row(1, "a")})) << "the stored copy stays after an error";
}

TEST_F(CacheDaoTest, TheNextAccountNeverReadsThePreviousAccountsRows) {
    server_.onSequence("GET", "/groups/7/items",
                       {Reply::json(itemsJSON({{1, "of A"}}, 1)), Reply::json(itemsJSON({{2, "of B"}}, 1))});
    signIn("1001");
    readList(false);
    signIn("2002");
    auto first = readList(false);
    ASSERT_EQ(kinds(first), (std::vector<std::string>{"server", "done"})) << "no cached rows of the other user";
    EXPECT_EQ(first[0].data, Value::array({row(2, "of B")}));
    EXPECT_EQ(server_.requestCount(), 2u);
    EXPECT_EQ(dao_->searchCountForListCache(TDWCacheCondition::all()), 1);
    EXPECT_EQ(dao_->searchListCache(TDWCacheCondition::all(), 0, 10), Value::array({row(2, "of B")}));

    signIn(std::nullopt);
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({}, 0)));
    EXPECT_EQ(kinds(readList(false)), (std::vector<std::string>{"server", "done"})) << "nobody signed in: no rows";
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                      "SELECT member_id, count(*) FROM tdw_cache_row GROUP BY member_id"),
              "1001|1\n2002|1\n");
}

TEST_F(CacheDaoTest, CacheSearchMatchesValuesAsLiteralText) {
    server_.on("GET", "/groups/7/items",
               Reply::json(R"({"items":[{"id":1,"name":"a'%_b","node":3},{"id":2,"name":"abc","node":3},)"
                           R"({"id":3,"name":"x%y","node":4},{"id":4,"name":"it's","node":"3"}]})"));
    readList(false);
    struct Case {
        const char* label;
        TDWCacheCondition condition;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"quote, percent and underscore", TDWCacheCondition::contains("name", "a'%_"), {1}},
        {"percent alone", TDWCacheCondition::contains("name", "%"), {1, 3}},
        {"underscore alone", TDWCacheCondition::contains("name", "_"), {1}},
        {"quote", TDWCacheCondition::contains("name", "'"), {1, 4}},
        {"injection attempt", TDWCacheCondition::contains("name", "' OR 1=1 --"), {}},
        {"number or its text", TDWCacheCondition::equals("node", 3), {1, 2, 4}},
        {"text", TDWCacheCondition::equals("name", "abc"), {2}},
        {"any of",
         TDWCacheCondition::anyOf({TDWCacheCondition::equals("id", 3), TDWCacheCondition::equals("id", 4)}),
         {3, 4}},
        {"all of",
         TDWCacheCondition::allOf({TDWCacheCondition::equals("node", 3), TDWCacheCondition::contains("name", "b")}),
         {1, 2}},
        {"member", TDWCacheCondition::equals("_member_id", 1001), {1, 2, 3, 4}},
        {"other member", TDWCacheCondition::equals("_member_id", 2002), {}},
        {"everything", TDWCacheCondition::all(), {1, 2, 3, 4}},
        {"a field that is no name", TDWCacheCondition::equals("name) OR (1", 1), {}},
    };
    for (const auto& c : cases) {
        Value rows = dao_->searchListCache(c.condition, 0, 100);
        std::vector<int> ids;
        for (const auto& r : rows.asArray()) ids.push_back(static_cast<int>(r["id"].asInt()));
        EXPECT_EQ(ids, c.ids) << c.label;
        EXPECT_EQ(dao_->searchCountForListCache(c.condition), static_cast<std::int64_t>(c.ids.size())) << c.label;
    }
    EXPECT_EQ(dao_->searchListCache(TDWCacheCondition::all(), 1, 3),
              Value::array({Value::dictionary({{"id", 4}, {"name", "it's"}, {"node", "3"}})}));
}

TEST_F(CacheDaoTest, PagingTheCallerBindsWinsOverTheDefinitionsPageSize) {
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({{1, "a"}}, 1)));
    struct Case {
        const char* label;
        Value params;
        const char* limit;
        const char* offset;
    };
    const Case cases[] = {
        {"nothing bound: the definition's page size, page 0", Value::dictionary({{"group", 7}}), "2", "0"},
        {"count and page", Value::dictionary({{"group", 7}, {"__count", 5}, {"__page", 3}}), "5", "15"},
        {"count and start", Value::dictionary({{"group", 7}, {"__count", 20}, {"__start", 60}}), "20", "60"},
        {"numbers as text", Value::dictionary({{"group", 7}, {"__count", "4"}, {"__page", "2"}}), "4", "8"},
        {"the whole list", Value::dictionary({{"group", 7}, {"__count", -1}, {"__page", 0}}), "-1", "0"},
    };
    for (const auto& c : cases) {
        server_.clearRequests();
        plat::Clock::advance(601);  // every stored copy is due
        plat::Error error;
        dao_->list(c.params, "", &error);
        ASSERT_TRUE(error.domain().empty()) << c.label << ": " << error.description();
        ASSERT_EQ(server_.requestCount(), 1u) << c.label;
        EXPECT_EQ(server_.lastRequest()->queryValue("$limit"), c.limit) << c.label;
        EXPECT_EQ(server_.lastRequest()->queryValue("$offset"), c.offset) << c.label;
    }

    // A listener read from the caller's page, then the page after it.
    server_.clearRequests();
    readList(true, Value::dictionary({{"group", 7}, {"__count", 5}, {"__page", 3}}));
    ReportLog next;
    dao_->nextPageWithListener(next.listListener());
    ASSERT_TRUE(next.waitForDone());
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].queryValue("$offset"), "15");
    EXPECT_EQ(requests[1].queryValue("$offset"), "20");
    EXPECT_EQ(requests[1].queryValue("$limit"), "5");
}

TEST_F(CacheDaoTest, ASearchLooksOnlyAtTheRowsOfItsBoundURL) {
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({{1, "seven"}}, 1)));
    server_.on("GET", "/groups/8/items", Reply::json(itemsJSON({{2, "eight"}, {3, "eight"}}, 2)));
    readList(true, Value::dictionary({{"group", 7}}));
    readList(true, Value::dictionary({{"group", 8}}));

    // A new object (a new process, a screen's own) that has read nothing yet.
    auto fresh = std::make_shared<ItemsDao>(server_.baseURL());
    EXPECT_EQ(fresh->searchCountForListCache(TDWCacheCondition::all()), 0) << "never the rows of every URL";
    fresh->bindListArguments(Value::dictionary({{"group", 7}}));
    EXPECT_EQ(fresh->searchListCache(TDWCacheCondition::all(), 0, 10), Value::array({row(1, "seven")}));
    EXPECT_EQ(fresh->searchCountForListCache(TDWCacheCondition::all()), 1);
    EXPECT_EQ(dao_->searchCountForListCache(TDWCacheCondition::all()), 2) << "the last read's URL";
    EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(CacheDaoTest, DetailReadsReportADictionaryAndTheBlockingFormsMapToModels) {
    server_.onSequence(
        "GET", "/items/5",
        {Reply::json(R"({"access_token":"t1","user_id":5})"), Reply::json(R"({"access_token":"t2","user_id":5})")});
    ReportLog log;
    dao_->getModelWithListener(log.detailListener(), Value::dictionary({{"item_id", 5}}), false);
    ASSERT_TRUE(log.waitForDone());
    ASSERT_EQ(log.kinds(), (std::vector<std::string>{"server", "done"}));
    EXPECT_EQ(log.reports()[0].data, Value::dictionary({{"access_token", "t1"}, {"user_id", 5}}));
    EXPECT_TRUE(log.reports()[0].onLayerQueue);

    plat::Error error;
    auto cachedModel =
        dao_->get(Value::dictionary({{"item_id", 5}}), "TokenModel", &error).asObjectOf<tdw::test::TokenModel>();
    ASSERT_TRUE(cachedModel) << error.description();
    EXPECT_EQ(cachedModel->token(), "t1") << "fresh: from the cache";
    auto forcedModel =
        dao_->get(Value::dictionary({{"item_id", 5}}), "TokenModel", &error, true).asObjectOf<tdw::test::TokenModel>();
    ASSERT_TRUE(forcedModel);
    EXPECT_EQ(forcedModel->token(), "t2");
    EXPECT_EQ(server_.requestCount(), 2u);

    log.clear();
    dao_->getModelWithListener(log.detailListener(), Value::dictionary({{"item_id", 5}}), false);
    ASSERT_TRUE(log.waitForDone());
    ASSERT_EQ(log.kinds(), (std::vector<std::string>{"cache", "done"}));
    EXPECT_EQ(log.reports()[0].data["access_token"], Value("t2"));
}

TEST_F(CacheDaoTest, BlockingListReadUsesAStaleCopyOnlyWhenTheNetworkIsDown) {
    server_.onSequence("GET", "/groups/7/items",
                       {Reply::json(itemsJSON({{1, "a"}}, 1)), Reply::json(R"({"code":"X/Y"})", 500)});
    const Value params = Value::dictionary({{"group", 7}});
    plat::Error error;
    EXPECT_EQ(dao_->list(params, "", &error), Value::array({row(1, "a")}));
    plat::Clock::advance(601);
    plat::Error serverError;
    EXPECT_EQ(dao_->list(params, "", &serverError), Value()) << "the server answered: its error";
    EXPECT_EQ(serverError.domain(), "com.qj.kxp.kiv.error.url.domain");

    auto gone = std::make_unique<plat::test::TestServer>();
    auto offline = std::make_shared<ItemsDao>(gone->baseURL());
    gone->on("GET", "/groups/7/items", Reply::json(itemsJSON({{9, "z"}}, 1)));
    EXPECT_EQ(offline->list(params, "", &error), Value::array({row(9, "z")}));
    gone.reset();
    plat::Clock::advance(601);
    plat::Error networkError;
    EXPECT_EQ(offline->list(params, "", &networkError), Value::array({row(9, "z")})) << "network down: the stale copy";
}

TEST_F(CacheDaoTest, ListenersWithOnlySomeCallbacksAndObjectsWithoutDefinitions) {
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({{1, "a"}}, 1)));
    auto listener = TDWListDataRetrieveListener::init();
    std::mutex mutex;
    std::condition_variable cv;
    Value rows;
    listener->setOnServerDataRetrieve([&](const Value& r) {
        std::lock_guard lock(mutex);
        rows = r;
        cv.notify_all();
    });
    dao_->retrieveListDataWithListener(listener, Value::dictionary({{"group", 7}}), false);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return !rows.isNil(); }));
    EXPECT_EQ(rows, Value::array({row(1, "a")}));
    lock.unlock();

    TDWCacheDao bare;
    ReportLog log;
    bare.retrieveListDataWithListener(log.listListener(), Value(), false);
    ASSERT_TRUE(log.waitForDone());
    ASSERT_EQ(log.kinds(), (std::vector<std::string>{"error", "done"}));
    plat::Error error;
    EXPECT_EQ(bare.get(Value(), "", &error), Value());
    EXPECT_EQ(error.domain(), TDWDataLayerErrorDomain);
}

}  // namespace

TEST_F(CacheDaoTest, TheDataCentreReadsThroughTheAdapter) {
    server_.on("GET", "/groups/7/items", Reply::json(itemsJSON({{1, "a"}, {2, "b"}}, 5)));
    TDWListCacheDaoAdapter adapter(dao_);
    auto listener = std::make_shared<WFMListDataRetrieveListener>();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    plat::Array serverRows;
    listener->setOnServerDataRetrieve([&](const plat::Array& rows) {
        std::lock_guard lock(mutex);
        events.push_back("server");
        serverRows = rows;
    });
    listener->setOnError([&](const plat::Error&) {
        std::lock_guard lock(mutex);
        events.push_back("error");
    });
    listener->setDone([&] {
        std::lock_guard lock(mutex);
        events.push_back("done");
        changed.notify_all();
    });
    adapter.retrieveListDataWithListener(listener, plat::Dictionary({{"group", 7}}), false);
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return !events.empty() && events.back() == "done"; }));
    EXPECT_EQ(events, (std::vector<std::string>{"server", "done"}));
    EXPECT_EQ(plat::Value(serverRows), Value::array({row(1, "a"), row(2, "b")}));
    EXPECT_EQ(server_.lastRequest()->target, "/groups/7/items?%24limit=2&%24offset=0");
}
