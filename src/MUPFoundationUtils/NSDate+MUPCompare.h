#pragma once

#include "plat/Date.h"

// Calendar comparisons of dates, in mup_currentCalendar() unless said.

bool mup_isEqualToDateIgnoringTime(plat::Date date, plat::Date other);
bool mup_isToday(plat::Date date);
bool mup_isTomorrow(plat::Date date);
bool mup_isYesterday(plat::Date date);

// Same week number and less than 7 days apart.
bool mup_isSameWeekAsDate(plat::Date date, plat::Date other);
bool mup_isThisWeek(plat::Date date);
bool mup_isNextWeek(plat::Date date);
bool mup_isLastWeek(plat::Date date);

bool mup_isSameMonthAsDate(plat::Date date, plat::Date other);
bool mup_isThisMonth(plat::Date date);
bool mup_isLastMonth(plat::Date date);
bool mup_isNextMonth(plat::Date date);

bool mup_isSameYearAsDate(plat::Date date, plat::Date other);
bool mup_isThisYear(plat::Date date);
// The date's year is the current year plus one.
bool mup_isNextYear(plat::Date date);
// The current year is the date's year plus one.
bool mup_isLastYear(plat::Date date);

bool mup_isEarlierThanDate(plat::Date date, plat::Date other);
bool mup_isLaterThanDate(plat::Date date, plat::Date other);

// Whole months in the platform's current calendar; a day missing in the
// target month is clipped.
plat::Date mup_dateByAddingMonths(plat::Date date, long months);
plat::Date mup_dateBySubtractingMonths(plat::Date date, long months);
