#include <gtest/gtest.h>

#include "MUPFoundationUtils/NSDate+MUPCompare.h"
#include "MUPFoundationUtils/NSDate+MUPCreated.h"
#include "MUPFoundationUtils/NSDateFormatter+MUPCreated.h"
#include "support/RunLoopPump.h"
#include "plat/Clock.h"
#include "plat/DateFormatter.h"
#include "plat/Locale.h"
#include "plat/TimeZone.h"

namespace {

// Dates are checked in New York, where 2024-03-10 has 23 hours and
// 2024-11-03 has 25, in the en_US locale (weeks start on Sunday).
class NSDateHelperTests : public ::testing::Test {
protected:
    void SetUp() override {
        plat::TimeZone::setDefaultTimeZone(*plat::TimeZone::timeZoneWithName("America/New_York"));
        plat::Locale::setCurrentLocale(plat::Locale("en_US"));
    }
    void TearDown() override {
        plat::TimeZone::resetDefaultTimeZone();
        plat::Locale::resetCurrentLocale();
    }
    static plat::Date local(const char* text) { return *plat::DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text); }
    static std::string text(plat::Date date) { return plat::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(date); }
};

TEST_F(NSDateHelperTests, DaysKeepTheWallClockAcrossDaylightSavingChanges) {
    const auto before = local("2024-03-09 12:00");
    const auto next = mup_dateByAddingDays(before, 1);
    EXPECT_EQ(text(next), "2024-03-10 12:00");
    EXPECT_EQ(next.timeIntervalSinceDate(before), 23 * 3600);
    const auto fall = mup_dateByAddingDays(local("2024-11-02 12:00"), 1);
    EXPECT_EQ(fall.timeIntervalSinceDate(local("2024-11-02 12:00")), 25 * 3600);
    EXPECT_EQ(text(mup_dateBySubtractingDays(next, 1)), "2024-03-09 12:00");
}

TEST_F(NSDateHelperTests, RelativeToNowUsesThePlatformClock) {
    plat::test::VirtualClockScope clock(local("2024-03-09 12:00").timeIntervalSince1970());
    EXPECT_EQ(text(mup_dateTomorrow()), "2024-03-10 12:00");
    EXPECT_EQ(text(mup_dateYesterday()), "2024-03-08 12:00");
    EXPECT_EQ(text(mup_dateWithDaysFromNow(2)), "2024-03-11 12:00");
    EXPECT_EQ(text(mup_dateWithDaysBeforeNow(2)), "2024-03-07 12:00");
    // Hours are fixed durations: 24 hours after noon before the change is 13:00.
    EXPECT_EQ(text(mup_dateWithHoursFromNow(24)), "2024-03-10 13:00");
    EXPECT_EQ(text(mup_dateWithHoursBeforeNow(1)), "2024-03-09 11:00");
    EXPECT_EQ(text(mup_dateWithMinutesFromNow(90)), "2024-03-09 13:30");
    EXPECT_EQ(text(mup_dateWithMinutesBeforeNow(30)), "2024-03-09 11:30");
}

TEST_F(NSDateHelperTests, DayComparisons) {
    plat::test::VirtualClockScope clock(local("2024-03-09 23:30").timeIntervalSince1970());
    EXPECT_TRUE(mup_isToday(local("2024-03-09 00:00")));
    EXPECT_TRUE(mup_isTomorrow(local("2024-03-10 00:10")));
    EXPECT_TRUE(mup_isYesterday(local("2024-03-08 23:59")));
    EXPECT_FALSE(mup_isToday(local("2024-03-10 00:00")));
    EXPECT_TRUE(mup_isEqualToDateIgnoringTime(local("2024-03-10 01:00"), local("2024-03-10 23:00")));
    EXPECT_TRUE(mup_isEarlierThanDate(local("2024-03-09 00:00"), local("2024-03-09 00:01")));
    EXPECT_FALSE(mup_isEarlierThanDate(local("2024-03-09 00:00"), local("2024-03-09 00:00")));
    EXPECT_TRUE(mup_isLaterThanDate(local("2024-03-09 00:01"), local("2024-03-09 00:00")));
}

TEST_F(NSDateHelperTests, WeekMonthAndYearComparisons) {
    plat::test::VirtualClockScope clock(local("2024-12-31 12:00").timeIntervalSince1970());
    // 1 January of next year is both tomorrow and next year.
    EXPECT_TRUE(mup_isNextYear(local("2025-01-01 10:00")));
    EXPECT_TRUE(mup_isTomorrow(local("2025-01-01 10:00")));
    EXPECT_TRUE(mup_isLastYear(local("2023-06-01 10:00")));
    EXPECT_TRUE(mup_isThisYear(local("2024-01-01 00:00")));
    EXPECT_TRUE(mup_isThisMonth(local("2024-12-01 00:00")));
    EXPECT_TRUE(mup_isLastMonth(local("2024-11-30 00:00")));
    EXPECT_TRUE(mup_isNextMonth(local("2025-01-15 00:00")));
    EXPECT_FALSE(mup_isSameMonthAsDate(local("2024-12-01 00:00"), local("2023-12-01 00:00")));
    // Same week number a year apart is not the same week.
    EXPECT_FALSE(mup_isSameWeekAsDate(local("2024-03-06 12:00"), local("2023-03-08 12:00")));
    EXPECT_TRUE(mup_isSameWeekAsDate(local("2024-03-03 00:00"), local("2024-03-09 23:00")));
    EXPECT_TRUE(mup_isThisWeek(local("2024-12-29 09:00")));
    EXPECT_TRUE(mup_isNextWeek(local("2025-01-06 09:00")));
    EXPECT_TRUE(mup_isLastWeek(local("2024-12-23 09:00")));
}

TEST_F(NSDateHelperTests, MonthsAreClippedToTheTargetMonth) {
    EXPECT_EQ(text(mup_dateByAddingMonths(local("2024-01-31 08:00"), 1)), "2024-02-29 08:00");
    EXPECT_EQ(text(mup_dateBySubtractingMonths(local("2024-03-31 08:00"), 1)), "2024-02-29 08:00");
    EXPECT_EQ(text(mup_dateByAddingMonths(local("2024-11-15 08:00"), 3)), "2025-02-15 08:00");
}

TEST_F(NSDateHelperTests, ISO8601FormatterIsFixedToPOSIXInTheDeviceZone) {
    plat::TimeZone::setDefaultTimeZone(*plat::TimeZone::timeZoneWithName("Asia/Shanghai"));
    plat::Locale::setCurrentLocale(plat::Locale("ar_EG"));  // would otherwise give Arabic digits
    const auto formatter = mup_ISO8601DateFormatter();
    EXPECT_EQ(formatter.stringFromDate(plat::Date(1709618828.009)), "2024-03-05T14:07:08.009+08:00");
    EXPECT_EQ(formatter.dateFromString("2024-03-05T06:07:08.009Z")->timeIntervalSince1970(), 1709618828.009);
}

}  // namespace
