#pragma once

#include "plat/Calendar.h"
#include "plat/Date.h"

// Dates relative to now. "Days" move by calendar days (a day across a
// daylight-saving change keeps the wall-clock time); hours and minutes are
// fixed durations.

// The process's auto-updating current calendar (follows the default time
// zone and locale), made on first use.
const plat::Calendar& mup_currentCalendar();

plat::Date mup_dateWithDaysFromNow(long days);
plat::Date mup_dateWithDaysBeforeNow(long days);
plat::Date mup_dateTomorrow();
plat::Date mup_dateYesterday();
plat::Date mup_dateByAddingDays(plat::Date date, long days);
plat::Date mup_dateBySubtractingDays(plat::Date date, long days);
plat::Date mup_dateWithHoursFromNow(long hours);
plat::Date mup_dateWithHoursBeforeNow(long hours);
plat::Date mup_dateWithMinutesFromNow(long minutes);
plat::Date mup_dateWithMinutesBeforeNow(long minutes);
