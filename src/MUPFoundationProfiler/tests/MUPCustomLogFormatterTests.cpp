#include <gtest/gtest.h>

#include <regex>

#include "MUPFoundationProfiler/MUPCustomLogFormatter.h"
#include "MUPFoundationProfiler/MUPProcessIdentity.h"
#include "plat/DateFormatter.h"
#include "plat/TimeZone.h"
#include "RecordingLogger.h"

namespace {

MUPLogMessage record(std::uint64_t flag, std::int64_t context, double timestamp, std::string_view text = "hello") {
    return MUPLogMessage(text, MUPLogLevelAll, flag, context, "/src/x.cpp", "application", 42, std::nullopt,
                         plat::Date(timestamp), 4711);
}

class MUPCustomLogFormatterTests : public ::testing::Test {
protected:
    void SetUp() override { plat::TimeZone::setDefaultTimeZone(*plat::TimeZone::timeZoneWithName("Asia/Shanghai")); }
    void TearDown() override { plat::TimeZone::resetDefaultTimeZone(); }
};

TEST_F(MUPCustomLogFormatterTests, LineHasDateProcessThreadLevelFunctionLineAndMessage) {
    MUPCustomLogFormatter formatter;
    // 2024-03-05 06:07:08.009 UTC is 14:07:08.009 in Shanghai.
    const auto line = formatter.formatLogMessage(record(MUPLogFlagInfo, 0, 1709618828.009));
    ASSERT_TRUE(line.has_value());
    const auto expected = "2024-03-05 14:07:08:009 " + MUPProcessIdentity::processName() + "[" +
                          std::to_string(MUPProcessIdentity::processIdentifier()) +
                          ":4711] [INFO] application:42 hello\n";
    EXPECT_EQ(*line, expected);
}

TEST_F(MUPCustomLogFormatterTests, LevelNamesPerFlag) {
    const std::pair<std::uint64_t, const char*> table[] = {
        {1, "ERROR"},    {2, "WARN"},     {4, "INFO"},    {8, "DEBUG"},
        {16, "VERBOSE"}, {32, "VERBOSE"}, {0, "VERBOSE"}, {3, "VERBOSE"},
    };
    for (auto [flag, name] : table) EXPECT_STREQ(MUPCustomLogFormatter::levelName(flag), name) << flag;
}

TEST_F(MUPCustomLogFormatterTests, OnlyContextZeroIsFormatted) {
    MUPCustomLogFormatter formatter;
    EXPECT_FALSE(formatter.formatLogMessage(record(1, 1, 0)).has_value());
    EXPECT_FALSE(formatter.formatLogMessage(record(1, -1, 0)).has_value());
    EXPECT_TRUE(formatter.formatLogMessage(record(1, 0, 0)).has_value());
}

// The cached seconds part must agree with a fresh date formatter for every
// millisecond, across second, day and year boundaries and before 1970.
TEST_F(MUPCustomLogFormatterTests, DatesAgreeWithThePlatformFormatter) {
    MUPCustomLogFormatter formatter;
    plat::DateFormatter reference("yyyy-MM-dd HH:mm:ss:SSS");
    for (double t : {0.0, 0.999, 1.0, 1709618828.009, 1709618828.999, 1709654399.5, 1735660799.999, 1735660800.0, -1.5,
                     1709618828.123, 1709618828.1234}) {
        const auto line = *formatter.formatLogMessage(record(4, 0, t));
        EXPECT_EQ(line.substr(0, 23), reference.stringFromDate(plat::Date(t))) << std::fixed << t;
    }
}

TEST_F(MUPCustomLogFormatterTests, CountsTheOutputsItIsAttachedTo) {
    auto formatter = std::make_shared<MUPCustomLogFormatter>();
    auto first = RecordingLogger::make();
    auto second = RecordingLogger::make();
    first->setLogFormatter(formatter);
    second->setLogFormatter(formatter);
    EXPECT_EQ(formatter->loggerCount(), 2);
    first->setLogFormatter(std::make_shared<MUPCustomLogFormatter>());
    EXPECT_EQ(formatter->loggerCount(), 1);
    second.reset();
    EXPECT_EQ(formatter->loggerCount(), 0);
}

}  // namespace
