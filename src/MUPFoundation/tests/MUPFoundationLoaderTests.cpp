#include <gtest/gtest.h>

#include <filesystem>

#include "MUPFoundation/MUPFoundationLoader.h"
#include "MUPFoundation/MUPOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPPerformanceLog.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "support/TestHome.h"

namespace {

class MUPFoundationLoaderTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUPSystemConsole::setHandler([](const std::string&) {});
        MUPLog::resetForTesting();
        MUPPerformanceLog::resetForTesting();
    }
    void TearDown() override {
        MUPPerformanceLog::resetForTesting();
        MUPLog::resetForTesting();
        MUPSystemConsole::setHandler({});
    }
};

TEST_F(MUPFoundationLoaderTests, StartsLoggingPerformanceOutputAndTheGlobalQueueOnce) {
    MUPFoundationLoad();
    EXPECT_TRUE(std::filesystem::exists(MUPLog::logPath()));
    EXPECT_TRUE(MUPPerformanceLog::sharePerformanceLog()->enableLog());
    EXPECT_TRUE(MUPLogging::isRegistered(MUPPerformanceLog::sharePerformanceLog()->fileLogger()));
    const auto outputs = MUPLogging::allLoggers().size();
    EXPECT_EQ(outputs, 4u);  // system log, console, log file, performance file
    MUPFoundationLoad();
    EXPECT_EQ(MUPLogging::allLoggers().size(), outputs);
    EXPECT_EQ(mup_global_serial_queue()->label(), "mup_global_serial_queue");
}

}  // namespace
