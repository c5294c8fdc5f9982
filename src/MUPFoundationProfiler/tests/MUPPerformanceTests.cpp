#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "LogFolderHelpers.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPPerformance.h"
#include "MUPFoundationProfiler/MUPPerformanceLog.h"
#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// The performance output and the ordinary logging, started as at process
// load, over a fresh home and a virtual clock.
class MUPPerformanceTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUPSystemConsole::setHandler([](const std::string&) {});
        MUPLog::resetForTesting();
        MUPPerformanceLog::resetForTesting();
        MUPLog::load();
        MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
        MUPPerformanceLog::load();
    }
    void TearDown() override {
        MUPPerformanceLog::resetForTesting();
        MUPLog::resetForTesting();
        MUPSystemConsole::setHandler({});
    }

    static std::string performanceText() {
        MUPLogging::flush();
        std::string all;
        const auto folder = (fs::path(plat::Sandbox::cachesDirectory()) / "MUPPerformanceLogs").string();
        for (const auto& file : filesIn(folder, ".log")) all += readAll(file);
        return all;
    }
    static std::string mainLogText() {
        MUPLogging::flush();
        std::string all;
        for (const auto& file : filesIn((fs::path(plat::Sandbox::cachesDirectory()) / "Logs").string(), ".log"))
            all += readAll(file);
        return all;
    }

    plat::test::VirtualClockScope clock_;
};

TEST_F(MUPPerformanceTests, TagsBecomeLinesInThePerformanceFileOnly) {
    auto manager = MUPPerformanceLogManager::init();
    manager->startWithTag("/");
    manager->startWithTag("/launch");
    plat::test::advance(1.25);
    manager->stopWithTag("/launch");
    manager->startWithTag("/weftmill/component");
    plat::test::advance(0.5);
    manager->stopWithTag("/weftmill/component");
    manager->stopWithTag("/");
    manager->recordWithTag("/launch");
    manager->recordWithTag("/weftmill/component");
    manager->recordWithTag("/");
    manager->recordWithName("\u3010cmp\u3011onInit", 12.5);

    EXPECT_EQ(performanceText(),
              "/launch|1250.000000\n/weftmill/component|500.000000\n/|1750.000000\n\u3010cmp\u3011onInit|12.500000\n");
    EXPECT_EQ(mainLogText().find('|'), std::string::npos);
    EXPECT_EQ(manager->records().size(), 4u);
    EXPECT_DOUBLE_EQ(manager->elapsedWithTag("/"), 1750.0);
}

TEST_F(MUPPerformanceTests, PerformanceLinesAreWrittenWhateverTheLevel) {
    auto manager = MUPPerformanceLogManager::init();
    manager->recordWithName("quiet", 1);
    EXPECT_EQ(performanceText(), "quiet|1.000000\n");
}

TEST_F(MUPPerformanceTests, MisuseAnswersZeroAndChangesNothing) {
    auto manager = MUPPerformanceLogManager::init();
    const double start = manager->startWithTag("/a");
    EXPECT_GT(start, 0);
    plat::test::advance(1);
    EXPECT_EQ(manager->startWithTag("/a"), 0);
    EXPECT_DOUBLE_EQ(manager->stopWithTag("/a") - start, 1000.0);

    EXPECT_EQ(manager->stopWithTag("/unknown"), 0);
    EXPECT_EQ(manager->elapsedWithTag("/unknown"), 0);
    EXPECT_EQ(manager->restartWithTag("/unknown"), 0);
    manager->recordWithTag("/unknown");
    EXPECT_TRUE(manager->records().empty());
    for (auto fn : {&MUPPerformanceLogManager::startWithTag, &MUPPerformanceLogManager::restartWithTag,
                    &MUPPerformanceLogManager::stopWithTag, &MUPPerformanceLogManager::elapsedWithTag}) {
        EXPECT_EQ(((*manager).*fn)(""), 0);
    }
    manager->recordWithRecord(nullptr);
    EXPECT_TRUE(manager->records().empty());
}

TEST_F(MUPPerformanceTests, MisuseIsReportedAtTheDebugLevel) {
    auto manager = MUPPerformanceLogManager::init();
    manager->startWithTag("/a");
    manager->startWithTag("/a");
    EXPECT_EQ(mainLogText().find("tag:"), std::string::npos);  // debug is off by default

    ASSERT_TRUE(plat::FileManager::writeFile(MUPLog::logPath(), std::string(R"({"log_level": 5})")));
    MUPLog::parseLogLevel();
    manager->startWithTag("/a");
    manager->restartWithTag("/b");
    manager->stopWithTag("/c");
    manager->elapsedWithTag("/d");
    manager->stopWithTag("");
    const auto text = mainLogText();
    for (const char* message : {"tag:/a 已经被记录过", "tag:/b 没有被记录过", "tag:/c 缺少开始记录",
                                "tag:/d 性能记录不存在", "tag不能为空"}) {
        EXPECT_NE(text.find(std::string("[DEBUG] ") + "recordForTag"), std::string::npos);
        EXPECT_NE(text.find(message), std::string::npos) << message;
    }
}

TEST_F(MUPPerformanceTests, RestartMovesTheStart) {
    auto manager = MUPPerformanceLogManager::init();
    manager->startWithTag("/r");
    plat::test::advance(3);
    manager->restartWithTag("/r");
    plat::test::advance(1);
    manager->stopWithTag("/r");
    EXPECT_DOUBLE_EQ(manager->elapsedWithTag("/r"), 1000.0);
}

TEST_F(MUPPerformanceTests, KeepTail) {
    auto manager = MUPPerformanceLogManager::init();
    for (int i = 0; i < 5; ++i) manager->recordWithName("r" + std::to_string(i), i);
    manager->keepTail(10);
    EXPECT_EQ(manager->records().size(), 5u);
    manager->keepTail(2);
    ASSERT_EQ(manager->records().size(), 2u);
    EXPECT_EQ(manager->records()[0]->name(), "r3");
    manager->keepTail(0);
    EXPECT_TRUE(manager->records().empty());
}

TEST_F(MUPPerformanceTests, AnUnstoppedTagRecordsItsStartTime) {
    auto manager = MUPPerformanceLogManager::init();
    const double start = manager->startWithTag("/never-stopped");
    manager->recordWithTag("/never-stopped");
    EXPECT_TRUE(std::regex_search(performanceText(),
                                  std::regex("/never-stopped\\|" + std::to_string(static_cast<long long>(start)))));
}

TEST_F(MUPPerformanceTests, DisablingAndEnablingRegistersTheOutputOnce) {
    const auto& log = MUPPerformanceLog::sharePerformanceLog();
    const auto output = log->fileLogger();
    ASSERT_TRUE(MUPLogging::isRegistered(output));
    log->setEnableLog(false);
    EXPECT_FALSE(MUPLogging::isRegistered(output));
    log->setEnableLog(true);
    log->setEnableLog(true);
    const auto all = MUPLogging::allLoggers();
    EXPECT_EQ(std::count(all.begin(), all.end(), output), 1);
}

TEST_F(MUPPerformanceTests, EveryStartBeginsANewFile) {
    MUPPerformanceLogManager::init()->recordWithName("first", 1);
    performanceText();
    MUPPerformanceLog::resetForTesting();
    MUPPerformanceLog::load();
    MUPPerformanceLogManager::init()->recordWithName("second", 2);
    performanceText();
    const auto folder = (fs::path(plat::Sandbox::cachesDirectory()) / "MUPPerformanceLogs").string();
    EXPECT_EQ(filesIn(folder, ".log").size(), 2u);
}

TEST_F(MUPPerformanceTests, TheOlderRecorderIsSwitchedOff) {
    const auto& old = MUPPerformance::sharedInstance();
    const double t = old->markTag("a");
    EXPECT_DOUBLE_EQ(t, plat::Date::now().timeIntervalSinceReferenceDate());
    old->markTag("b");
    EXPECT_EQ(old->betweenTag("a", "b"), 0);
    EXPECT_EQ(old->betweenTag("a", "b", false), 0);
    old->recordName("x", 1);
    EXPECT_TRUE(old->records().empty());
    EXPECT_TRUE(old->keepTail(0).empty());
    EXPECT_EQ(old->valve(), 300);
    EXPECT_TRUE(old->tags().empty());
}

}  // namespace
