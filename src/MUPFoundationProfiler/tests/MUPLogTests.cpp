#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "LogFolderHelpers.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPProcessIdentity.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "plat/TimeZone.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the logging as the process entry does, in a fresh home;
// the console output is left out to keep the test output readable.
class MUPLogTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUPSystemConsole::setHandler([](const std::string&) {});
        MUPLog::resetForTesting();
        MUPLog::load();
        MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
    }
    void TearDown() override {
        MUPLog::resetForTesting();
        MUPSystemConsole::setHandler({});
    }

    static std::string levelFile() {
        return (fs::path(plat::Sandbox::documentsDirectory()) / "com.qj.mupfoundation.log" / "config.json").string();
    }
    static std::string logsFolder() { return (fs::path(plat::Sandbox::cachesDirectory()) / "Logs").string(); }

    // Everything written to the log files so far.
    static std::string logText() {
        MUPLog::flush();
        std::string all;
        for (const auto& file : filesIn(logsFolder(), ".log")) all += readAll(file);
        return all;
    }

    static void writeLevelFile(const std::string& text) {
        ASSERT_TRUE(plat::FileManager::writeFile(levelFile(), text, {.atomic = false}));
    }

    static void logEveryFlag(const std::string& tag) {
        MUPLogError("%@ error", tag);
        MUPLogWarn("%@ warn", tag);
        MUPLogInfo("%@ info", tag);
        MUPLogDebug("%@ debug", tag);
        MUPLogVerbose("%@ verbose", tag);
        MUP_LOG_MAYBE(32, "%@ flag32", tag);
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(MUPLogTests, FirstStartCreatesAnEmptyLevelFileAndWritesUpToInfo) {
    ASSERT_TRUE(fs::exists(levelFile()));
    EXPECT_EQ(fs::file_size(levelFile()), 0u);
    EXPECT_EQ(MUPLog::maybeDynamicLogLevel(), 7u);
    logEveryFlag("first");
    const auto text = logText();
    EXPECT_TRUE(contains(text, "[ERROR]") && contains(text, "first error"));
    EXPECT_TRUE(contains(text, "[WARN]") && contains(text, "first warn"));
    EXPECT_TRUE(contains(text, "[INFO]") && contains(text, "first info"));
    EXPECT_FALSE(contains(text, "first debug"));
    EXPECT_FALSE(contains(text, "first verbose"));
    EXPECT_FALSE(contains(text, "first flag32"));
}

TEST_F(MUPLogTests, LevelFileTable) {
    struct Case {
        const char* contents;
        std::uint64_t mask;
    };
    const Case cases[] = {
        {R"({"log_level": 1})", 0},
        {R"({"log_level": 2})", 1},
        {R"({"log_level": 3})", 3},
        {R"({"log_level": 4})", 7},
        {R"({"log_level": 5})", 15},
        {R"({"log_level": 6})", 31},
        {R"({"log_level": 7})", ~0ull},
        {R"({"log_level": 9})", 7},
        {R"({"log_level": 0})", 7},
        {R"({"log_level": -3})", 7},
        {R"({"log_level": "5"})", 15},
        {R"({"log_level": 6.7})", 31},
        {R"({"log_level": true})", 0},  // reads as 1
        {R"({"other": 5})", 7},
        {R"([5])", 7},
        {"not json", 7},
        {"", 7},
    };
    for (const auto& c : cases) {
        writeLevelFile(c.contents);
        MUPLog::parseLogLevel();
        EXPECT_EQ(MUPLog::maybeDynamicLogLevel(), c.mask) << c.contents;
    }
    // An unreadable file changes nothing.
    writeLevelFile(R"({"log_level": 5})");
    MUPLog::parseLogLevel();
    fs::remove(levelFile());
    MUPLog::parseLogLevel();
    EXPECT_EQ(MUPLog::maybeDynamicLogLevel(), 15u);
}

TEST_F(MUPLogTests, LevelOneWritesNothingAndSevenWritesEveryFlag) {
    writeLevelFile(R"({"log_level": 1})");
    MUPLog::parseLogLevel();
    logEveryFlag("silent");
    EXPECT_FALSE(contains(logText(), "silent"));

    writeLevelFile(R"({"log_level": 7})");
    MUPLog::parseLogLevel();
    logEveryFlag("loud");
    const auto text = logText();
    for (const char* part : {"loud error", "loud warn", "loud info", "loud debug", "loud verbose", "loud flag32"}) {
        EXPECT_TRUE(contains(text, part)) << part;
    }
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\[VERBOSE\] \S+:\d+ loud flag32)")));
}

TEST_F(MUPLogTests, TheWatchedLevelFileChangesTheLevelWhileRunning) {
    writeLevelFile(R"({"log_level": 5})");
    EXPECT_TRUE(plat::test::runUntil([] { return MUPLog::maybeDynamicLogLevel() == 15; }));
    MUPLogDebug("debug now on");
    EXPECT_TRUE(contains(logText(), "debug now on"));

    fs::remove(levelFile());
    EXPECT_TRUE(plat::test::runUntil([] { return MUPLog::maybeDynamicLogLevel() == 7; }));

    // A file put back in place is watched and read again.
    writeLevelFile(R"({"log_level": 2})");
    EXPECT_TRUE(plat::test::runUntil([] { return MUPLog::maybeDynamicLogLevel() == 1; }));

    // So is one replaced by a rename (the way editors save).
    const auto replacement = levelFile() + ".new";
    ASSERT_TRUE(plat::FileManager::writeFile(replacement, std::string(R"({"log_level": 6})")));
    fs::rename(replacement, levelFile());
    EXPECT_TRUE(plat::test::runUntil([] { return MUPLog::maybeDynamicLogLevel() == 31; }));
}

TEST_F(MUPLogTests, ALineHasTheRecordFormat) {
    plat::TimeZone::setDefaultTimeZone(*plat::TimeZone::timeZoneWithName("Asia/Shanghai"));
    MUPLog::resetForTesting();  // formatters take the device zone when made
    MUPLog::load();
    MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
    plat::test::VirtualClockScope clock(1700000000.25);  // 2023-11-15 06:13:20.250 in Shanghai
    const int line = __LINE__ + 1;
    MUPLogWarn("value=%d text=%@", 42, "ok");
    const auto lines = linesOf(logText());
    plat::TimeZone::resetDefaultTimeZone();
    ASSERT_EQ(lines.size(), 1u);
    const auto expected = "2023-11-15 06:13:20:250 " + MUPProcessIdentity::processName() + "[" +
                          std::to_string(MUPProcessIdentity::processIdentifier()) + ":" +
                          std::to_string(MUPProcessIdentity::currentThreadNumber()) +
                          "] [WARN] TestBody:" + std::to_string(line) + " value=42 text=ok";
    EXPECT_EQ(lines[0], expected);
}

TEST_F(MUPLogTests, PerformanceContextNeverReachesTheMainLog) {
    MUPLogging::log(true, 1, MUPLogFlagError, 1, __FILE__, __func__, __LINE__, std::nullopt, "/launch|1.000000");
    MUPLogError("ordinary");
    const auto text = logText();
    EXPECT_TRUE(contains(text, "ordinary"));
    EXPECT_FALSE(contains(text, "/launch|"));
}

TEST_F(MUPLogTests, SecretsAreMaskedBeforeTheyAreWritten) {
    MUPLogInfo("GET %@", "https://h.example/x?session=abc123&page=2");
    MUPLogError("body %@", R"({"password":"hunter2","user":"bob"})");
    const auto text = logText();
    EXPECT_TRUE(contains(text, "session=***&page=2"));
    EXPECT_TRUE(contains(text, R"("password":"***")"));
    EXPECT_FALSE(contains(text, "abc123"));
    EXPECT_FALSE(contains(text, "hunter2"));
}

TEST_F(MUPLogTests, ZippingForUploadArchivesTheFolderThenRemovesIt) {
    MUPLogError("before upload");
    MUPLog::flush();
    const auto outFolder = (fs::path(homePath()) / "upload").string();
    fs::create_directories(outFolder);
    const auto zip = MUPLog::compressLogFileWithResultPath(outFolder);
    EXPECT_TRUE(std::regex_match(fs::path(zip).filename().string(),
                                 std::regex(R"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.zip)")));
    ASSERT_TRUE(fs::exists(zip));
    std::string output;
    EXPECT_EQ(runCommand({"unzip", "-t", zip}, &output), 0) << output;
    EXPECT_EQ(runCommand({"unzip", "-p", zip}, &output), 0);
    EXPECT_TRUE(contains(output, "before upload"));
    EXPECT_TRUE(contains(output, "origin compress log directory = "));
    EXPECT_FALSE(fs::exists(logsFolder()));

    MUPLogError("after upload");
    MUPLog::flush();
    ASSERT_TRUE(fs::exists(logsFolder()));
    EXPECT_TRUE(contains(logText(), "after upload"));
}

TEST_F(MUPLogTests, AFailedZipKeepsTheLogs) {
    MUPLogError("keep me");
    const auto zip = MUPLog::compressLogFileWithResultPath((fs::path(homePath()) / "missing-folder").string());
    EXPECT_FALSE(fs::exists(zip));
    EXPECT_TRUE(fs::exists(logsFolder()));
    EXPECT_TRUE(contains(logText(), "keep me"));
}

TEST_F(MUPLogTests, LoadRunsOnceAndTheOlderEntryPointsAnswerTheMask) {
    const auto outputs = MUPLogging::allLoggers().size();
    MUPLog::load();
    EXPECT_EQ(MUPLogging::allLoggers().size(), outputs);
    MUPLog::init();
    MUPLog::initMUPLog();
    EXPECT_EQ(MUPLog::getMupLogDef(), MUPLog::maybeDynamicLogLevel());
}

}  // namespace
