#include <gtest/gtest.h>

#include <thread>

#include "CacheTestSupport.h"
#include "SqliteShell.h"
#include "TDWDataLayer/TDWCommandHandler.h"
#include "TDWDataLayer/TDWIncrementCacheDao.h"
#include "TDWDataLayer/TDWRetrieveDataCommand.h"
#include "plat/Exception.h"
#include "plat/Json.h"

namespace {

using plat::Value;
using plat::test::RecordedRequest;
using plat::test::Reply;
using tdw::test::CacheTest;
using tdw::test::ReportLog;

class OrgUsersDao : public TDWIncrementCacheDao {
public:
    explicit OrgUsersDao(std::string base, int pageSize = 2) : base_(std::move(base)), pageSize_(pageSize) {}
    Value listDataSourceDefine() const override {
        return Value::dictionary(
            {{"type", "cacheProxy"},
             {"apiId", Value::dictionary({{"ns", "uc"}, {"name", "org_users"}})},
             {"increment", 1},
             {"expire", 3600},
             {"pagesize", pageSize_},
             {"response_field", Value::dictionary({{"key_field", "user_id"}, {"sort_field", "update_time"}})},
             {"api",
              "${BaseUrl}/orgs/${org_id}/users?update_time=${__timestamp}&$offset=${__start}&$limit=${__count}"}});
    }
    void bindParam(TDWDataLayerBase& layer) override { layer.bindArguments(Value::dictionary({{"BaseUrl", base_}})); }

private:
    std::string base_;
    int pageSize_;
};

Value user(int id, const std::string& nick, int updated) {
    return Value::dictionary({{"user_id", id}, {"nick_name", nick}, {"update_time", updated}});
}

class IncrementCacheDaoTest : public CacheTest {
protected:
    /// The server's users; an increment answers those updated after the tick,
    /// in pages of the asked size.
    void serveUsers() {
        server_.on("GET", "/orgs/5/users", [this](const RecordedRequest& r) {
            long long since = std::stoll(r.queryValue("update_time").value_or("-1"));
            std::size_t offset = std::stoul(r.queryValue("$offset").value_or("0"));
            std::size_t limit = std::stoul(r.queryValue("$limit").value_or("0"));
            std::lock_guard lock(usersMutex_);
            plat::Array changed;
            for (const auto& u : users_) {
                if (u["update_time"].asInt() > since) changed.push_back(u);
            }
            plat::Array page;
            for (std::size_t i = offset; i < changed.size() && page.size() < limit; ++i) page.push_back(changed[i]);
            return Reply::json(*plat::Json::write(Value::dictionary({{"items", Value(page)}})));
        });
    }
    void setUsers(plat::Array users) {
        std::lock_guard lock(usersMutex_);
        users_ = std::move(users);
    }
    std::vector<std::string> ticksSent() {
        std::vector<std::string> ticks;
        for (const auto& r : server_.requests()) ticks.push_back(r.queryValue("update_time").value_or("?"));
        return ticks;
    }

    std::shared_ptr<OrgUsersDao> dao_ = std::make_shared<OrgUsersDao>(server_.baseURL());
    const Value params_ = Value::dictionary({{"org_id", 5}});

private:
    std::mutex usersMutex_;
    plat::Array users_;
};

TEST_F(IncrementCacheDaoTest, FillsThenFetchesOnlyIncrementsFromTheLastTick) {
    serveUsers();
    setUsers({user(1, "a", 10), user(2, "b", 20), user(3, "c", 30)});
    EXPECT_FALSE(dao_->isFirstIncrementFinished(params_));

    ASSERT_TRUE(dao_->triggerSynchronize(params_));
    EXPECT_EQ(ticksSent(), (std::vector<std::string>{"0", "0"})) << "the fill pages from tick 0";
    EXPECT_TRUE(dao_->isFirstIncrementFinished(params_));
    EXPECT_TRUE(dao_->isTickChanged());
    EXPECT_EQ(dao_->searchCountForListCache(TDWCacheCondition::all()), 3);

    server_.clearRequests();
    setUsers({user(1, "a", 10), user(2, "b renamed", 40), user(3, "c", 30), user(4, "d", 35)});
    ASSERT_TRUE(dao_->triggerSynchronize(params_));
    EXPECT_EQ(ticksSent(), (std::vector<std::string>{"30", "30"})) << "only increments since the last tick";
    EXPECT_TRUE(dao_->isTickChanged());
    EXPECT_EQ(dao_->searchCountForListCache(TDWCacheCondition::all()), 4) << "merged by key, not appended";
    EXPECT_EQ(dao_->searchListCache(TDWCacheCondition::equals("user_id", 2), 0, 10),
              Value::array({user(2, "b renamed", 40)}));

    server_.clearRequests();
    ASSERT_TRUE(dao_->triggerSynchronize(params_));
    EXPECT_EQ(ticksSent(), (std::vector<std::string>{"40"}));
    EXPECT_FALSE(dao_->isTickChanged());
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                      "SELECT tick, first_increment_finished FROM tdw_cache_entry"),
              "40|1\n");
}

TEST_F(IncrementCacheDaoTest, StateIsPerUserAndAFailureKeepsTheTick) {
    serveUsers();
    setUsers({user(1, "a", 10)});
    ASSERT_TRUE(dao_->triggerSynchronize(params_));
    signIn("2002");
    EXPECT_FALSE(dao_->isFirstIncrementFinished(params_)) << "another user starts over";
    EXPECT_EQ(dao_->searchCountForListCache(TDWCacheCondition::all()), 0);
    signIn("1001");
    EXPECT_TRUE(dao_->isFirstIncrementFinished(params_));

    server_.on("GET", "/orgs/5/users", Reply::json(R"({"code":"UC/DOWN"})", 500));
    auto failed = dao_->triggerSynchronize(params_);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain(), "com.qj.kxp.kiv.error.url.domain");
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                      "SELECT member_id, tick FROM tdw_cache_entry ORDER BY member_id"),
              "1001|10\n");
}

/// Rows stored under the user's keys, counted by the sqlite3 shell.
std::string storedRowCount() {
    return tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                   "SELECT count(*) FROM tdw_cache_row WHERE member_id = '1001'");
}

TEST_F(IncrementCacheDaoTest, ListAndPageReadsMergeIntoTheSynchronisedRowsAndNeverDropThem) {
    serveUsers();
    plat::Array users{user(99, "left the organisation", 26)};
    for (int i = 1; i <= 25; ++i) users.push_back(user(i, "n" + std::to_string(i), i));
    setUsers(users);
    auto dao = std::make_shared<OrgUsersDao>(server_.baseURL(), 10);

    // A read before any synchronisation stores a page; the first fill replaces it.
    ReportLog early;
    dao->retrieveListDataWithListener(early.listListener(), params_, true);
    ASSERT_TRUE(early.waitForDone());
    ASSERT_EQ(early.reports()[0].data[0]["user_id"], Value(99));
    users.erase(users.begin());
    setUsers(users);
    ASSERT_TRUE(dao->triggerSynchronize(params_));
    EXPECT_EQ(storedRowCount(), "25\n");
    EXPECT_EQ(dao->searchCountForListCache(TDWCacheCondition::equals("user_id", 99)), 0)
        << "the first fill drops rows other reads left";

    server_.clearRequests();
    ReportLog forced;
    dao->retrieveListDataWithListener(forced.listListener(), params_, true);
    ASSERT_TRUE(forced.waitForDone());
    ASSERT_EQ(forced.kinds(), (std::vector<std::string>{"server", "done"}));
    EXPECT_EQ(forced.reports()[0].data.asArray().size(), 10u) << "the listener gets the page";
    EXPECT_EQ(server_.lastRequest()->queryValue("update_time"), "0") << "a plain read asks for every row";
    EXPECT_EQ(storedRowCount(), "25\n") << "a forced listener read keeps the synchronised rows";

    ReportLog next;
    dao->nextPageWithListener(next.listListener());
    ASSERT_TRUE(next.waitForDone());
    ASSERT_EQ(next.kinds(), (std::vector<std::string>{"server", "done"}));
    EXPECT_EQ(next.reports()[0].data[0]["user_id"], Value(11));
    EXPECT_EQ(storedRowCount(), "25\n") << "a next-page read keeps them too";

    plat::Error error;
    EXPECT_EQ(dao->list(params_, "", &error).asArray().size(), 10u);
    EXPECT_EQ(storedRowCount(), "25\n") << "and so does a blocking list read";

    users[3] = user(4, "renamed", 40);
    setUsers(users);
    ASSERT_TRUE(dao->triggerSynchronize(params_));
    EXPECT_TRUE(dao->isTickChanged());
    EXPECT_EQ(storedRowCount(), "25\n") << "the second increment merges one changed row";
    EXPECT_EQ(tdw::test::sqlite3Shell(TDWDbManager::databasePath(),
                                      "SELECT tick, first_increment_finished FROM tdw_cache_entry"),
              "40|1\n");
    EXPECT_EQ(dao->searchListCache(TDWCacheCondition::equals("user_id", 4), 0, 5),
              Value::array({user(4, "renamed", 40)}));
}

TEST_F(IncrementCacheDaoTest, AFailedRunReportsNoChangedTick) {
    serveUsers();
    setUsers({user(1, "a", 10)});
    ASSERT_TRUE(dao_->triggerSynchronize(params_));
    ASSERT_TRUE(dao_->isTickChanged());
    server_.on("GET", "/orgs/5/users", Reply::json(R"({"code":"UC/DOWN"})", 500));
    EXPECT_FALSE(dao_->triggerSynchronize(params_));
    EXPECT_FALSE(dao_->isTickChanged()) << "the previous run's change is not this run's";
}

class ListCommand : public TDWRetrieveDataCommand {
public:
    void retrieveDataWithListener(const std::shared_ptr<TDWRetrieveListener>& listener, const Value& params,
                                  bool isForced) override {
        thread = std::this_thread::get_id();
        seen = params;
        forced = isForced;
        listener->reportDone();
    }
    std::thread::id thread;
    Value seen;
    bool forced = false;
};

TEST(TDWRetrieveDataCommandTest, PostingRunsTheCommandAtOnceOnTheCallingThread) {
    auto command = std::make_shared<ListCommand>();
    auto listener = TDWListDataRetrieveListener::init();
    bool done = false;
    listener->setDone([&] { done = true; });
    command->postWithListener(listener, Value::dictionary({{"page", 1}}), true);
    EXPECT_TRUE(done);
    EXPECT_EQ(command->thread, std::this_thread::get_id());
    EXPECT_EQ(command->seen, Value::dictionary({{"page", 1}}));
    EXPECT_TRUE(command->forced);
    EXPECT_EQ(command->params(), Value::dictionary({{"page", 1}}));
    EXPECT_TRUE(command->isForced());
    EXPECT_EQ(command->listener(), listener);

    auto base = std::make_shared<TDWRetrieveDataCommand>();
    try {
        base->postWithListener(listener, Value(), false);
        FAIL() << "the base command must be overridden";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_EQ(e.reason(), "必须在子类中重写该方法：retrieveDataWithListener:params:isForced:");
    }
    base->nextPageWithListener(listener);  // does nothing
}

TEST(TDWCommandHandlerTest, TasksRunInTheBackgroundAndReportOnTheMainQueue) {
    struct Outcome {
        bool done = false;
        bool onMain = false;
        bool taskOnMain = true;
        Value result;
        std::optional<plat::Error> error;
        bool failed = false;
    };
    auto post = [](TDWCommandHandler::Task task, Outcome& o) {
        TDWCommandHandler::postTask(
            [task, &o] {
                o.taskOnMain = plat::MainThread::isCurrent();
                return task();
            },
            [&o](const Value& v) {
                o.onMain = plat::MainThread::isCurrent();
                o.result = v;
                o.done = true;
            },
            [&o](const std::optional<plat::Error>& e) {
                o.onMain = plat::MainThread::isCurrent();
                o.error = e;
                o.failed = true;
                o.done = true;
            });
    };
    Outcome value, nil, error;
    post([] { return plat::Result<Value>(Value("v")); }, value);
    post([] { return plat::Result<Value>(Value()); }, nil);
    post([] { return plat::Result<Value>(plat::Error::make("d", 3, "no")); }, error);
    ASSERT_TRUE(plat::test::runUntil([&] { return value.done && nil.done && error.done; }));
    for (const Outcome* o : {&value, &nil, &error}) {
        EXPECT_TRUE(o->onMain);
        EXPECT_FALSE(o->taskOnMain);
    }
    EXPECT_EQ(value.result, Value("v"));
    EXPECT_TRUE(nil.failed);
    EXPECT_FALSE(nil.error);
    ASSERT_TRUE(error.error);
    EXPECT_EQ(error.error->code(), 3);
    TDWCommandHandler::postTask(nullptr, nullptr, nullptr);  // nothing happens
}

}  // namespace
