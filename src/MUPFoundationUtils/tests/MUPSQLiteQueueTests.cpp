#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteError.h"
#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace {

class MUPSQLiteQueueTest : public plat::test::TestHomeFixture {
protected:
    std::shared_ptr<MUPSQLiteQueue> openQueue(const std::string& name = "queue.db") {
        auto queue = MUPSQLiteQueue::open(plat::Sandbox::documentsDirectory() + "/" + name);
        EXPECT_TRUE(queue) << queue.error().description();
        return queue ? *queue : nullptr;
    }
};

TEST_F(MUPSQLiteQueueTest, BindsEveryKindAndReadsItBack) {
    auto queue = openQueue();
    ASSERT_TRUE(queue);
    queue->inDatabase([](MUPSQLiteConnection& db) {
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (a, b, c, d, e, f, g)"));
        const plat::Array values{plat::Value(),
                                 plat::Value(true),
                                 plat::Value(std::int64_t{1} << 40),
                                 plat::Value(2.5),
                                 plat::Value("héllo 'q'"),
                                 plat::Value(plat::Data{0, 1, 255}),
                                 plat::Value(plat::Date(86400.5))};
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?)", values));
        auto cursor = db.executeQuery("SELECT * FROM t");
        ASSERT_TRUE(cursor);
        ASSERT_TRUE((*cursor)->next());
        const plat::Dictionary row = (*cursor)->resultDictionary();
        EXPECT_TRUE(row["a"].isNull());
        EXPECT_EQ(row["b"], plat::Value(1));
        EXPECT_EQ(row["c"], plat::Value(std::int64_t{1} << 40));
        EXPECT_EQ(row["d"], plat::Value(2.5));
        EXPECT_EQ(row["e"], plat::Value("héllo 'q'"));
        EXPECT_EQ(row["f"], plat::Value(plat::Data{0, 1, 255}));
        EXPECT_EQ(row["g"], plat::Value(86400.5));
        EXPECT_FALSE((*cursor)->next());
        EXPECT_FALSE((*cursor)->error().has_value());
    });
}

TEST_F(MUPSQLiteQueueTest, RefusesWhatCannotBeBound) {
    auto queue = openQueue();
    ASSERT_TRUE(queue);
    queue->inDatabase([](MUPSQLiteConnection& db) {
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (a)"));
        struct Case {
            const char* sql;
            plat::Array arguments;
            std::int64_t code;
        };
        const Case cases[] = {
            {"INSERT INTO t VALUES (?)", {plat::Value::array({1})}, MUPSQLiteErrorUnsupportedArgument},
            {"INSERT INTO t VALUES (?)", {}, MUPSQLiteErrorArgumentCount},
            {"INSERT INTO t VALUES (?)", {1, 2}, MUPSQLiteErrorArgumentCount},
            {"INSERT INTO nowhere VALUES (?)", {1}, 1 /* SQLITE_ERROR */},
        };
        for (const Case& c : cases) {
            auto status = db.executeUpdate(c.sql, c.arguments);
            ASSERT_FALSE(status) << c.sql;
            EXPECT_EQ(status.error().domain(), kMUPSQLiteErrorDomain);
            EXPECT_EQ(status.error().code(), c.code) << status.error().description();
        }
        auto count = db.scalar("SELECT COUNT(*) FROM t");
        ASSERT_TRUE(count);
        EXPECT_EQ(*count, plat::Value(0));
    });
}

TEST_F(MUPSQLiteQueueTest, TransactionCommitsOrRollsBackAndReportsAFailedBegin) {
    auto queue = openQueue();
    ASSERT_TRUE(queue);
    ASSERT_TRUE(queue->inDatabase([](MUPSQLiteConnection& db) { return db.executeUpdate("CREATE TABLE t (a)"); }));

    EXPECT_TRUE(queue->inTransaction(
        [](MUPSQLiteConnection& db, bool&) { ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (1)")); }));
    EXPECT_TRUE(queue->inTransaction([](MUPSQLiteConnection& db, bool& rollback) {
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES (2)"));
        rollback = true;
    }));
    bool innerCalled = false;
    EXPECT_TRUE(queue->inTransaction([&](MUPSQLiteConnection&, bool&) {
        // A transaction inside a transaction cannot begin, and says so.
        EXPECT_FALSE(queue->inTransaction([&](MUPSQLiteConnection&, bool&) { innerCalled = true; }));
    }));
    EXPECT_FALSE(innerCalled);
    auto rows = queue->inDatabase([](MUPSQLiteConnection& db) { return db.scalar("SELECT group_concat(a) FROM t"); });
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, plat::Value("1"));
}

TEST_F(MUPSQLiteQueueTest, AnotherThreadsStatementWaitsForTheTransactionToEnd) {
    auto queue = openQueue();
    ASSERT_TRUE(queue);
    ASSERT_TRUE(queue->inDatabase([](MUPSQLiteConnection& db) { return db.executeUpdate("CREATE TABLE t (a)"); }));

    std::atomic<bool> started{false};
    std::thread other;
    auto status = queue->inTransaction([&](MUPSQLiteConnection& db, bool& rollback) {
        ASSERT_TRUE(db.executeUpdate("INSERT INTO t VALUES ('inside')"));
        other = std::thread([&] {
            started = true;
            // Blocks until the transaction below has ended; must not be rolled back with it.
            EXPECT_TRUE(queue->inDatabase(
                [](MUPSQLiteConnection& c) { return c.executeUpdate("INSERT INTO t VALUES ('other')"); }));
        });
        while (!started) std::this_thread::yield();
        // Work inside the transaction re-enters the queue without waiting for itself.
        EXPECT_TRUE(queue->inDatabase([](MUPSQLiteConnection& c) { return c.isInTransaction(); }));
        rollback = true;
    });
    other.join();
    EXPECT_TRUE(status);
    auto rows = queue->inDatabase([](MUPSQLiteConnection& db) { return db.scalar("SELECT group_concat(a) FROM t"); });
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, plat::Value("other"));
}

TEST_F(MUPSQLiteQueueTest, CursorReadsColumnsByNameAndSurvivesStatementReuse) {
    auto queue = openQueue();
    ASSERT_TRUE(queue);
    queue->inDatabase([](MUPSQLiteConnection& db) {
        ASSERT_TRUE(
            db.executeStatements("CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (-5, 'x');"
                                 "INSERT INTO t VALUES (4294967297, NULL);"));
    });
    auto first =
        queue->inDatabase([](MUPSQLiteConnection& db) { return db.executeQuery("SELECT * FROM t ORDER BY n"); });
    auto second =
        queue->inDatabase([](MUPSQLiteConnection& db) { return db.executeQuery("SELECT * FROM t ORDER BY n"); });
    ASSERT_TRUE(first && second);
    ASSERT_TRUE((*first)->next());
    ASSERT_TRUE((*second)->next());
    ASSERT_TRUE((*second)->next());
    EXPECT_EQ((*first)->intForColumn("n"), -5);
    EXPECT_EQ((*first)->stringForColumn("S"), "x");
    EXPECT_EQ((*second)->longLongIntForColumn("n"), 4294967297);
    EXPECT_EQ((*second)->intForColumn("n"), 1);  // the low 32 bits
    EXPECT_EQ((*second)->stringForColumn("s"), std::nullopt);
    EXPECT_TRUE((*second)->resultDictionary()["s"].isNull());
    (*first)->close();
    EXPECT_FALSE((*first)->next());
    EXPECT_TRUE((*first)->objectForColumn("n").isNil());
}

}  // namespace
