#include <gtest/gtest.h>

#include "plat/JSContext.h"

namespace plat {
namespace {

TEST(JSContextTest, EvaluatesScripts) {
    auto js = JSContext::make();
    auto r = js->evaluateScript("1 + 1");
    ASSERT_TRUE(r) << r.error().description();
    EXPECT_EQ(*r, Value(2));
}

}  // namespace
}  // namespace plat
