#include <gtest/gtest.h>

#include <thread>

#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPProcessIdentity.h"
#include "RecordingLogger.h"

namespace {

class MUPLoggingTests : public ::testing::Test {
protected:
    void TearDown() override {
        MUPLogging::flush();
        MUPLogging::removeAllLoggers();
    }
    static void logText(std::uint64_t flag, std::string_view text, std::int64_t context = 0) {
        MUPLogging::log(true, MUPLogLevelAll, flag, context, "/src/a.cpp", "func", 42, std::nullopt, text);
    }
};

TEST_F(MUPLoggingTests, RecordsReachOutputsWhoseMaskHoldsTheFlag) {
    auto all = RecordingLogger::make();
    auto errorsOnly = RecordingLogger::make();
    MUPLogging::addLogger(all);
    MUPLogging::addLogger(errorsOnly, MUPLogLevelError);

    for (std::uint64_t flag : {1u, 2u, 4u, 8u, 16u, 32u}) logText(flag, "flag " + std::to_string(flag));
    MUPLogging::flush();

    EXPECT_EQ(all->records().size(), 6u);
    ASSERT_EQ(errorsOnly->records().size(), 1u);
    EXPECT_EQ(errorsOnly->records()[0].message, "flag 1");
}

TEST_F(MUPLoggingTests, EveryFieldTravelsThroughTheQueue) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    const std::string longText(5000, 'x');
    MUPLogging::log(true, 15, 8, -3, "/path/file.cpp", "doWork", 77, std::string_view("tag"), "hello");
    MUPLogging::log(true, 7, 1ull << 40, 1, "", "", 0, std::nullopt, longText);
    MUPLogging::flush();

    const auto records = out->records();
    ASSERT_EQ(records.size(), 2u);
    const auto& r = records[0];
    EXPECT_EQ(r.message, "hello");
    EXPECT_EQ(r.level, 15u);
    EXPECT_EQ(r.flag, 8u);
    EXPECT_EQ(r.context, -3);
    EXPECT_EQ(r.file, "/path/file.cpp");
    EXPECT_EQ(r.function, "doWork");
    EXPECT_EQ(r.line, 77u);
    EXPECT_EQ(r.tag, std::optional<std::string>("tag"));
    EXPECT_EQ(r.threadNumber, MUPProcessIdentity::currentThreadNumber());
    EXPECT_GT(r.timestamp, 0);
    EXPECT_EQ(records[1].message, longText);
    EXPECT_EQ(records[1].flag, 1ull << 40);
    EXPECT_FALSE(records[1].tag.has_value());
}

TEST_F(MUPLoggingTests, RecordsOfEachThreadKeepTheirOrder) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i) logText(4, std::to_string(t) + ":" + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    MUPLogging::flush();

    std::vector<int> next(kThreads, 0);
    const auto records = out->records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kThreads * kPerThread));
    for (const auto& r : records) {
        const auto colon = r.message.find(':');
        const int t = std::stoi(r.message.substr(0, colon));
        const int i = std::stoi(r.message.substr(colon + 1));
        ASSERT_EQ(i, next[t]) << "thread " << t;
        ++next[t];
    }
}

TEST_F(MUPLoggingTests, FlushWaitsForQueuedRecordsAndFlushesOutputs) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    for (int i = 0; i < 500; ++i) logText(1, "r");
    MUPLogging::flush();
    EXPECT_EQ(out->records().size(), 500u);
    EXPECT_GE(out->flushes(), 1);
}

TEST_F(MUPLoggingTests, SynchronousRecordIsWrittenOnReturn) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    MUPLogging::log(false, 7, 1, 0, "f", "g", 1, std::nullopt, "now");
    EXPECT_EQ(out->records().size(), 1u);
}

TEST_F(MUPLoggingTests, TasksRunOnTheLoggingQueueInOrderWithRecords) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    logText(1, "before");
    std::size_t seenByTask = 0;
    bool onQueue = false;
    MUPLogging::performOnLoggingQueue([&] {
        seenByTask = out->records().size();
        onQueue = MUPLogging::isOnLoggingQueue();
        // A flush from the queue itself must not wait for itself.
        MUPLogging::flush();
    });
    logText(1, "after");
    MUPLogging::flush();
    EXPECT_EQ(seenByTask, 1u);
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(MUPLogging::isOnLoggingQueue());
}

TEST_F(MUPLoggingTests, AddingTwiceRegistersOnceAndRemovalStopsDelivery) {
    auto out = RecordingLogger::make();
    MUPLogging::addLogger(out);
    MUPLogging::addLogger(out);
    EXPECT_EQ(MUPLogging::allLoggers().size(), 1u);
    logText(1, "one");
    MUPLogging::flush();
    MUPLogging::removeLogger(out);
    EXPECT_FALSE(MUPLogging::isRegistered(out));
    logText(1, "two");
    MUPLogging::flush();
    ASSERT_EQ(out->records().size(), 1u);
    EXPECT_EQ(out->records()[0].message, "one");
}

}  // namespace

namespace {

// Threads that still log while the process exits find the logging closed,
// not destroyed: their records are dropped and the process ends normally.
TEST(MUPLoggingExit, ThreadsLoggingThroughExitDoNotBringTheProcessDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto output = RecordingLogger::make();
            MUPLogging::addLogger(output);
            for (int t = 0; t < 4; ++t) {
                std::thread([] {
                    for (;;) {
                        MUPLogging::log(true, MUPLogLevelAll, 1, 0, "/src/a.cpp", "func", 1, std::nullopt, "late");
                    }
                }).detach();
            }
            while (output->records().size() < 1000) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
