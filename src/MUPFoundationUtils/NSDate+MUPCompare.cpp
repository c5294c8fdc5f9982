#include "MUPFoundationUtils/NSDate+MUPCompare.h"

#include <cmath>

#include "MUPFoundationUtils/NSDate+MUPCreated.h"

namespace {

constexpr double kSecondsPerWeek = 604800;

plat::DateComponents parts(plat::Date date, unsigned units) { return mup_currentCalendar().components(units, date); }

}  // namespace

bool mup_isEqualToDateIgnoringTime(plat::Date date, plat::Date other) {
    constexpr unsigned units = plat::Calendar::Year | plat::Calendar::Month | plat::Calendar::Day;
    const auto a = parts(date, units);
    const auto b = parts(other, units);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool mup_isToday(plat::Date date) { return mup_isEqualToDateIgnoringTime(date, plat::Date::now()); }
bool mup_isTomorrow(plat::Date date) { return mup_isEqualToDateIgnoringTime(date, mup_dateTomorrow()); }
bool mup_isYesterday(plat::Date date) { return mup_isEqualToDateIgnoringTime(date, mup_dateYesterday()); }

bool mup_isSameWeekAsDate(plat::Date date, plat::Date other) {
    const auto a = parts(date, plat::Calendar::WeekOfYear);
    const auto b = parts(other, plat::Calendar::WeekOfYear);
    if (a.weekOfYear != b.weekOfYear) return false;
    return std::fabs(date.timeIntervalSinceDate(other)) < kSecondsPerWeek;
}

bool mup_isThisWeek(plat::Date date) { return mup_isSameWeekAsDate(date, plat::Date::now()); }
bool mup_isNextWeek(plat::Date date) {
    return mup_isSameWeekAsDate(date, plat::Date::now().dateByAddingTimeInterval(kSecondsPerWeek));
}
bool mup_isLastWeek(plat::Date date) {
    return mup_isSameWeekAsDate(date, plat::Date::now().dateByAddingTimeInterval(-kSecondsPerWeek));
}

bool mup_isSameMonthAsDate(plat::Date date, plat::Date other) {
    constexpr unsigned units = plat::Calendar::Year | plat::Calendar::Month;
    const auto a = parts(date, units);
    const auto b = parts(other, units);
    return a.year == b.year && a.month == b.month;
}

bool mup_isThisMonth(plat::Date date) { return mup_isSameMonthAsDate(date, plat::Date::now()); }
bool mup_isLastMonth(plat::Date date) {
    return mup_isSameMonthAsDate(date, mup_dateBySubtractingMonths(plat::Date::now(), 1));
}
bool mup_isNextMonth(plat::Date date) {
    return mup_isSameMonthAsDate(date, mup_dateByAddingMonths(plat::Date::now(), 1));
}

bool mup_isSameYearAsDate(plat::Date date, plat::Date other) {
    return parts(date, plat::Calendar::Year).year == parts(other, plat::Calendar::Year).year;
}

bool mup_isThisYear(plat::Date date) { return mup_isSameYearAsDate(date, plat::Date::now()); }

bool mup_isNextYear(plat::Date date) {
    return parts(date, plat::Calendar::Year).year.value_or(0) ==
           parts(plat::Date::now(), plat::Calendar::Year).year.value_or(0) + 1;
}

bool mup_isLastYear(plat::Date date) {
    return parts(plat::Date::now(), plat::Calendar::Year).year.value_or(0) ==
           parts(date, plat::Calendar::Year).year.value_or(0) + 1;
}

bool mup_isEarlierThanDate(plat::Date date, plat::Date other) { return date < other; }
bool mup_isLaterThanDate(plat::Date date, plat::Date other) { return date > other; }

plat::Date mup_dateByAddingMonths(plat::Date date, long months) {
    return plat::Calendar::currentCalendar().dateByAddingUnit(plat::Calendar::Month, static_cast<int>(months), date);
}

plat::Date mup_dateBySubtractingMonths(plat::Date date, long months) { return mup_dateByAddingMonths(date, -months); }
