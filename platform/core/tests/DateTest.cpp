#include "plat/Date.h"

#include <gtest/gtest.h>

#include "plat/Clock.h"

namespace plat {
namespace {

TEST(DateTest, ArithmeticAndComparison) {
    Date a(100.5);
    Date b = a.dateByAddingTimeInterval(-0.5);
    EXPECT_EQ(b.timeIntervalSince1970(), 100.0);
    EXPECT_EQ(a.timeIntervalSinceDate(b), 0.5);
    EXPECT_LT(b, a);
    EXPECT_EQ(a.earlierDate(b), b);
    EXPECT_EQ(a.laterDate(b), a);
    EXPECT_EQ(Date::dateWithTimeIntervalSinceReferenceDate(0), Date(978307200));
    EXPECT_EQ(Date(978307260).timeIntervalSinceReferenceDate(), 60);
    EXPECT_LT(Date::distantPast(), Date(-1e10));
    EXPECT_GT(Date::distantFuture(), Date(1e10));
}

TEST(DateTest, RelativeToNowUsesTheClock) {
    Clock::useVirtual(5000);
    EXPECT_EQ(Date::dateWithTimeIntervalSinceNow(10), Date(5010));
    EXPECT_EQ(Date(4990).timeIntervalSinceNow(), -10);
    Clock::useReal();
}

TEST(DateTest, DescriptionIsUtcWithWholeSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 +0000"},
        {1797537001.9, "2026-12-17 19:50:01 +0000"},
        {-0.5, "1969-12-31 23:59:59 +0000"},
        {951782400, "2000-02-29 00:00:00 +0000"},
        {978307200, "2001-01-01 00:00:00 +0000"},
        {-62135596800.0, "0001-01-01 00:00:00 +0000"},
        {64092211200.0, "4001-01-01 00:00:00 +0000"},
        // Beyond the calendar's years (and the 64-bit range of seconds): given as seconds.
        {1e300, "1e+300 seconds since 1970-01-01 00:00:00 +0000"},
        {-9.3e18, "-9.3e+18 seconds since 1970-01-01 00:00:00 +0000"},
        {1e12, "1e+12 seconds since 1970-01-01 00:00:00 +0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.seconds).description(), c.text) << c.seconds;
}

}  // namespace
}  // namespace plat
