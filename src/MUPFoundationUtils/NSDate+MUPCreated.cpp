#include "MUPFoundationUtils/NSDate+MUPCreated.h"

const plat::Calendar& mup_currentCalendar() {
    static const plat::Calendar calendar = plat::Calendar::autoupdatingCurrentCalendar();
    return calendar;
}

plat::Date mup_dateByAddingDays(plat::Date date, long days) {
    return mup_currentCalendar().dateByAddingUnit(plat::Calendar::Day, static_cast<int>(days), date);
}

plat::Date mup_dateBySubtractingDays(plat::Date date, long days) { return mup_dateByAddingDays(date, -days); }

plat::Date mup_dateWithDaysFromNow(long days) { return mup_dateByAddingDays(plat::Date::now(), days); }
plat::Date mup_dateWithDaysBeforeNow(long days) { return mup_dateBySubtractingDays(plat::Date::now(), days); }
plat::Date mup_dateTomorrow() { return mup_dateWithDaysFromNow(1); }
plat::Date mup_dateYesterday() { return mup_dateWithDaysBeforeNow(1); }

plat::Date mup_dateWithHoursFromNow(long hours) {
    return plat::Date::now().dateByAddingTimeInterval(3600.0 * static_cast<double>(hours));
}
plat::Date mup_dateWithHoursBeforeNow(long hours) {
    return plat::Date::now().dateByAddingTimeInterval(-3600.0 * static_cast<double>(hours));
}
plat::Date mup_dateWithMinutesFromNow(long minutes) {
    return plat::Date::now().dateByAddingTimeInterval(60.0 * static_cast<double>(minutes));
}
plat::Date mup_dateWithMinutesBeforeNow(long minutes) {
    return plat::Date::now().dateByAddingTimeInterval(-60.0 * static_cast<double>(minutes));
}
