#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MUPFoundationUtils/tests/LogCapture.h"
#include "MUPFoundationUtils/tests/ORMTestModels.h"
#include "WFMContentProvider/WFMDbCursor.h"
#include "WFMContentProvider/WFMDefaultDbListDataProvider.h"
#include "WFMContentProvider/WFMDefaultListCacheDaoProvider.h"
#include "WFMContentProvider/WFMListCursor.h"
#include "WFMContentProvider/WFMListDataObserverProtocol.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace {

// Runs `work` on another thread (queries must not run on the main thread) and waits for it.
template <class F>
auto offMain(F work) {
    decltype(work()) result;
    std::thread([&] { result = work(); }).join();
    return result;
}

class WFMDbListProviderTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        path = plat::Sandbox::documentsDirectory() + "/messages.db";
        std::string sql =
            "CREATE TABLE messages (id INTEGER PRIMARY KEY, name TEXT, time INTEGER, \"group\" TEXT,"
            " note TEXT);";
        sql +=
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
            "INSERT INTO messages (name, time, \"group\") SELECT 'O''Neil', i, 'g' || (i % 2) FROM n;";
        sql += "INSERT INTO messages (name, time, note) VALUES ('Other', 4294967297, 'x'), ('O''Neil''s', 100, NULL);";
        ASSERT_EQ(sqliteShell(path, sql), "");
        queue = MUPSQLiteQueue::databaseQueueWithPath(path);
        ASSERT_TRUE(queue);
        provider = WFMDefaultDbListDataProvider::initWithName("messages", {"db"}, queue, "messages");
        ASSERT_TRUE(provider);
    }

    static std::vector<std::int64_t> times(const std::shared_ptr<WFMCursorProtocol>& cursor) {
        std::vector<std::int64_t> out;
        if (!cursor || cursor->getCount() == 0) return out;
        do {
            if (auto row = cursor->toMap()) out.push_back((*row)["time"].asInt());
        } while (cursor->moveToNext());
        cursor->close();
        return out;
    }

    std::string path;
    std::shared_ptr<MUPSQLiteQueue> queue;
    std::shared_ptr<WFMDefaultDbListDataProvider> provider;
};

TEST_F(WFMDbListProviderTest, ConditionOrderAndPageSelectTheRightRowsAndCountAllMatches) {
    const plat::Dictionary condition{{"name", "O'Neil"}, {"__order_by", "time desc"}};
    auto cursor = offMain([&] { return provider->query(condition, 2, 20); });
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getCount(), 50);
    EXPECT_EQ(times(cursor), (std::vector<std::int64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

    auto firstPage = offMain([&] { return provider->query(condition, 0, 3); });
    EXPECT_EQ(times(firstPage), (std::vector<std::int64_t>{50, 49, 48}));
    auto grouped = offMain([&] {
        return provider->query(plat::Dictionary{{"group", "g1"}, {"NAME", "O'Neil"}, {"__order_by", "TIME ASC, id"}},
                               -1, 20);
    });
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->getCount(), 25);
    EXPECT_EQ(times(grouped).size(), 25u);  // a negative page reads everything
    EXPECT_EQ(offMain([&] { return provider->query(condition, 1, 0); })->getCount(), 50);
}

TEST_F(WFMDbListProviderTest, AllRowsAndColumnReads) {
    auto cursor = offMain([&] { return provider->query(); });
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getCount(), 52);
    auto other = offMain([&] { return provider->query(plat::Dictionary{{"name", "Other"}}, 0, 0); });
    ASSERT_TRUE(other);
    EXPECT_EQ(other->getLong("time"), 4294967297);
    EXPECT_EQ(other->getInt("time"), 1);
    EXPECT_EQ(other->getFloat("time"), 4294967297.0);
    EXPECT_EQ(other->getString("note"), plat::Value("x"));
    EXPECT_EQ(other->toMap(),
              (plat::Dictionary{{"id", "51"}, {"name", "Other"}, {"time", "4294967297"}, {"note", "x"}}));
    EXPECT_FALSE(other->moveToNext());
    auto neils = offMain([&] { return provider->query(plat::Dictionary{{"name", "O'Neil's"}}, 0, 0); });
    EXPECT_FALSE(neils->toMap()->contains("note"));  // NULL columns are left out
    EXPECT_EQ(WFMDefaultDbListDataProvider::escapeSQLiteValue("O'Neil's"), "O''Neil''s");
}

TEST_F(WFMDbListProviderTest, KeysAndOrderingsThatAreNotColumnsAreRefused) {
    LogCapture log;
    const plat::Dictionary refused[] = {
        {{"nam", "x"}},
        {{"name = name OR 1", "x"}},
        {{"__order_by", "time; DROP TABLE messages"}},
        {{"__order_by", "time sideways"}},
        {{"__order_by", "nosuch desc"}},
        {{"__order_by", "time desc, (SELECT 1)"}},
    };
    for (const plat::Dictionary& condition : refused) {
        EXPECT_EQ(offMain([&] { return provider->query(condition, 0, 10); }), nullptr)
            << plat::Value(condition).description();
    }
    EXPECT_EQ(log.messages().size(), std::size(refused));
    EXPECT_EQ(sqliteShell(path, "SELECT COUNT(*) FROM messages"), "52");
    auto missingTable = WFMDefaultDbListDataProvider::initWithName("m", {}, queue, "nowhere");
    EXPECT_EQ(offMain([&] { return missingTable->query(); }), nullptr);
    EXPECT_EQ(WFMDefaultDbListDataProvider::initWithName("m", {}, nullptr, "t"), nullptr);
    EXPECT_EQ(WFMDefaultDbListDataProvider::initWithName("m", {}, queue, ""), nullptr);
}

// A cached data-access object that reports a scripted read on a thread of its own.
class FakeCacheDao : public WFMListCacheDao {
public:
    using Step = std::function<void(const WFMListDataRetrieveListener&)>;

    ~FakeCacheDao() override {
        release();
        for (auto& thread : threads_) thread.join();
    }

    void retrieveListDataWithListener(const std::shared_ptr<WFMListDataRetrieveListener>& listener,
                                      const std::optional<plat::Dictionary>& params, bool isForcedRequest) override {
        std::lock_guard lock(mutex_);
        calls.push_back(params);
        forced.push_back(isForcedRequest);
        threads_.emplace_back([this, listener, steps = script] {
            for (const Step& step : steps) step(*listener);
        });
    }

    // A step that waits until release() (a report that comes late).
    Step gate() {
        return [this](const WFMListDataRetrieveListener&) {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this] { return open_; });
        };
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    void joinReads() {
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }

    std::vector<Step> script;
    std::vector<std::optional<plat::Dictionary>> calls;
    std::vector<bool> forced;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    std::vector<std::thread> threads_;
};

const plat::Array kCacheRows{plat::Value::dictionary({{"id", 1}}), plat::Value::dictionary({{"id", 2}})};
const plat::Array kServerRows{plat::Value::dictionary({{"id", 3}})};

class CountingObserver : public plat::Object, public WFMListDataObserverProtocol {
public:
    void onChange(const std::shared_ptr<WFMListDataProviderProtocol>&) override { ++changes; }
    std::atomic<int> changes{0};
};

TEST(WFMListCacheDaoProviderTest, AnswersTheFirstReportedListAndTellsObserversOfServerData) {
    auto dao = std::make_shared<FakeCacheDao>();
    dao->script = {[](const auto& l) { l.cacheDataRetrieved(kCacheRows); }, dao->gate(),
                   [](const auto& l) { l.serverDataRetrieved(kServerRows); }, [](const auto& l) { l.finished(); }};
    auto provider = WFMDefaultListCacheDaoProvider::initWithName("cached", {}, dao);
    auto observer = std::make_shared<CountingObserver>();
    provider->addObserver(observer);

    auto cursor = provider->query(plat::Dictionary{{"q", "x"}}, 2, 20);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->getCount(), 2);
    EXPECT_EQ(dao->calls.front(), (plat::Dictionary{{"q", "x"}, {"offset", 2}, {"litmit", 20}}));
    EXPECT_FALSE(dao->forced.front());
    dao->release();
    dao->joinReads();
    EXPECT_EQ(observer->changes, 1);
    EXPECT_EQ(cursor->getCount(), 2);  // a late server list leaves the given cursor alone
}

TEST(WFMListCacheDaoProviderTest, ParametersWithoutPagingAndReadsThatReportNoList) {
    struct Case {
        const char* name;
        std::vector<FakeCacheDao::Step> script;
        bool hasCursor;
    };
    const Case cases[] = {
        {"server only",
         {[](const auto& l) { l.serverDataRetrieved(kServerRows); }, [](const auto& l) { l.finished(); }},
         true},
        {"error then done",
         {[](const auto& l) { l.failed(plat::Error::make("test", 1, "down")); }, [](const auto& l) { l.finished(); }},
         false},
        {"done only", {[](const auto& l) { l.finished(); }}, false},
    };
    for (const Case& c : cases) {
        auto dao = std::make_shared<FakeCacheDao>();
        dao->script = c.script;
        auto provider = WFMDefaultListCacheDaoProvider::initWithName("cached", {}, dao);
        auto cursor = provider->query(plat::Dictionary{{"q", "x"}}, 0, 20);
        EXPECT_EQ(cursor != nullptr, c.hasCursor) << c.name;
        EXPECT_EQ(dao->calls.front(), (plat::Dictionary{{"q", "x"}})) << c.name;
        dao->joinReads();
    }
    auto dao = std::make_shared<FakeCacheDao>();
    dao->script = {[](const auto& l) { l.finished(); }};
    EXPECT_EQ(WFMDefaultListCacheDaoProvider::initWithName("cached", {}, dao)->query(), nullptr);
    EXPECT_EQ(dao->calls.front(), plat::Dictionary{});
    EXPECT_EQ(WFMDefaultListCacheDaoProvider::initWithName("cached", {}, nullptr), nullptr);
}

}  // namespace
