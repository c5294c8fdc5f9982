#include "plat/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace plat {
namespace {

[[noreturn]] __attribute__((noinline)) void raiseInitError() {
    throw Exception("WFMThing init error", "Use the designated initializer to init.", Dictionary{{"k", 1}});
}

TEST(ExceptionTest, CarriesNameReasonInfoAndStack) {
    try {
        raiseInitError();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "WFMThing init error");
        EXPECT_EQ(e.reason(), "Use the designated initializer to init.");
        EXPECT_EQ(e.userInfo()["k"], Value(1));
        EXPECT_STREQ(e.what(), "WFMThing init error: Use the designated initializer to init.");
        const auto& stack = e.callStackSymbols();
        ASSERT_GE(stack.size(), 2u);
        EXPECT_EQ(stack[0].rfind("0   ", 0), 0u) << stack[0];
        EXPECT_NE(stack[0].find(" + "), std::string::npos) << stack[0];
        EXPECT_NE(stack[0].find("0x"), std::string::npos) << stack[0];
        // The frames mention this test binary.
        EXPECT_TRUE(std::any_of(stack.begin(), stack.end(), [](const std::string& line) {
            return line.find("plat_core_tests") != std::string::npos;
        }));
    }
}

TEST(ExceptionTest, CallStackSkipsRequestedFrames) {
    auto all = currentCallStackSymbols();
    auto fewer = currentCallStackSymbols(1);
    EXPECT_EQ(fewer.size() + 1, all.size());
    EXPECT_EQ(fewer.front().substr(0, 4), "0   ");
}

}  // namespace
}  // namespace plat
