#include <gtest/gtest.h>

#include <filesystem>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationUtils/NSDictionary+MUPHelper.h"
#include "plat/Locale.h"
#include "support/TestHome.h"

namespace {

// Keeps what reaches the outputs.
class Capture : public MUPLogger {
public:
    void logMessage(const MUPLogMessage& m) override {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(m.flag(), std::string(m.message()));
    }
    std::string loggerName() const override { return "test.capture"; }
    std::vector<std::pair<std::uint64_t, std::string>> messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::string>> messages_;
};

class NSDictionaryHelperTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        capture_ = std::make_shared<Capture>();
        MUPLogging::addLogger(capture_);
        plat::Locale::setCurrentLocale(plat::Locale("en_US"));
    }
    void TearDown() override {
        MUPLogging::flush();
        MUPLogging::removeLogger(capture_);
        plat::Locale::resetCurrentLocale();
    }
    std::shared_ptr<Capture> capture_;
    const plat::Dictionary dictionary_{
        {"null", plat::Value::null()},
        {"text", "abc"},
        {"number", 5},
        {"double", 2.5},
        {"bool", true},
        {"numeric", "1,234.5"},
        {"integral", "42"},
        {"list", plat::Value::array({1})},
    };
};

TEST_F(NSDictionaryHelperTests, ContainObject) {
    EXPECT_TRUE(mup_containObject(dictionary_, "null"));
    EXPECT_TRUE(mup_containObject(dictionary_, "text"));
    EXPECT_FALSE(mup_containObject(dictionary_, "missing"));
}

TEST_F(NSDictionaryHelperTests, SafeObjectTurnsNullIntoNothingWithOneErrorRecord) {
    EXPECT_TRUE(mup_safeObjectForKey(dictionary_, "null").isNil());
    MUPLogging::flush();
    const auto messages = capture_->messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, MUPLogFlagError);
    EXPECT_NE(messages[0].second.find("mup_safeObjectForKey:null> call:"), std::string::npos) << messages[0].second;
    EXPECT_NE(messages[0].second.find(" occur NSNull object"), std::string::npos);
    EXPECT_EQ(messages[0].second.rfind("<:0x", 0), 0u);

    EXPECT_EQ(mup_safeObjectForKey(dictionary_, "text"), plat::Value("abc"));
    EXPECT_TRUE(mup_safeObjectForKey(dictionary_, "missing").isNil());
    EXPECT_EQ(mup_safeObjectForKey(dictionary_, "null", plat::Value("fallback")), plat::Value("fallback"));
    EXPECT_EQ(mup_safeObjectForKey(dictionary_, "number", plat::Value("fallback")), plat::Value(5));
}

TEST_F(NSDictionaryHelperTests, SafeNumbersAndTexts) {
    EXPECT_EQ(mup_safeNumberObjectForKey(dictionary_, "number"), plat::Value(5));
    EXPECT_EQ(mup_safeNumberObjectForKey(dictionary_, "numeric"), plat::Value(1234.5));
    EXPECT_EQ(mup_safeNumberObjectForKey(dictionary_, "integral"), plat::Value(42));
    EXPECT_TRUE(mup_safeNumberObjectForKey(dictionary_, "text").isNil());
    EXPECT_TRUE(mup_safeNumberObjectForKey(dictionary_, "list").isNil());
    EXPECT_TRUE(mup_safeNumberObjectForKey(dictionary_, "null").isNil());

    EXPECT_EQ(mup_safeStringObjectForKey(dictionary_, "number"), plat::Value("5"));
    EXPECT_EQ(mup_safeStringObjectForKey(dictionary_, "double"), plat::Value("2.5"));
    EXPECT_EQ(mup_safeStringObjectForKey(dictionary_, "bool"), plat::Value("1"));
    EXPECT_EQ(mup_safeStringObjectForKey(dictionary_, "text"), plat::Value("abc"));
    EXPECT_TRUE(mup_safeStringObjectForKey(dictionary_, "list").isNil());
    EXPECT_TRUE(mup_safeStringObjectForKey(dictionary_, "missing").isNil());
}

}  // namespace
