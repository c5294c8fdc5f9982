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

class OrgUsersDao : public TDWIncrementCacheDao {
 public:
  explicit OrgUsersDao(std::string base) : base_(std::move(base)) {}
  Value listDataSourceDefine() const override {
    return Value::dictionary(
        {{"type", "cacheProxy"},
         {"apiId", Value::dictionary({{"ns", "uc"}, {"name", "org_users"}})},
         {"increment", 1},
         {"expire", 3600},
         {"pagesize", 2},
         {"response_field", Value::dictionary({{"key_field", "user_id"}, {"sort_field", "update_time"}})},
         {"api", "${BaseUrl}/orgs/${org_id}/users?update_time=${__timestamp}&$offset=${__start}&$limit=${__count}"}});
  }
  void bindParam(TDWDataLayerBase& layer) override { layer.bindArguments(Value::dictionary({{"BaseUrl", base_}})); }

 private:
  std::string base_;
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
