#include "plat/Calendar.h"

#include <cmath>

#include <unicode/gregocal.h>

namespace plat {
namespace {

constexpr double kMillisPerSecond = 1000.0;

UDate toUDate(Date date) { return date.timeIntervalSince1970() * kMillisPerSecond; }
Date fromUDate(UDate ms) { return Date(ms / kMillisPerSecond); }

std::unique_ptr<icu::Calendar> makeGregorian(const TimeZone& zone, const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuTimeZone(), locale.icuLocale(), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        cal = std::make_unique<icu::GregorianCalendar>(zone.icuTimeZone(), status);
    }
    return cal;
}

// Fraction of a second below ICU's millisecond resolution, in nanoseconds.
int nanosecondOf(Date date) {
    const double s = date.timeIntervalSince1970();
    const double frac = s - std::floor(s);
    return static_cast<int>(std::lround(frac * 1e9)) % 1000000000;
}

struct FieldMap {
    unsigned unit;
    UCalendarDateFields field;
    std::optional<int> DateComponents::*member;
    int offset;  // added when reading from ICU
};

constexpr FieldMap kFields[] = {
    {Calendar::Era, UCAL_ERA, &DateComponents::era, 0},
    {Calendar::Year, UCAL_YEAR, &DateComponents::year, 0},
    {Calendar::Month, UCAL_MONTH, &DateComponents::month, 1},
    {Calendar::Day, UCAL_DATE, &DateComponents::day, 0},
    {Calendar::Hour, UCAL_HOUR_OF_DAY, &DateComponents::hour, 0},
    {Calendar::Minute, UCAL_MINUTE, &DateComponents::minute, 0},
    {Calendar::Second, UCAL_SECOND, &DateComponents::second, 0},
    {Calendar::Weekday, UCAL_DAY_OF_WEEK, &DateComponents::weekday, 0},
    {Calendar::WeekdayOrdinal, UCAL_DAY_OF_WEEK_IN_MONTH, &DateComponents::weekdayOrdinal, 0},
    {Calendar::WeekOfMonth, UCAL_WEEK_OF_MONTH, &DateComponents::weekOfMonth, 0},
    {Calendar::WeekOfYear, UCAL_WEEK_OF_YEAR, &DateComponents::weekOfYear, 0},
    {Calendar::YearForWeekOfYear, UCAL_YEAR_WOY, &DateComponents::yearForWeekOfYear, 0},
};

}  // namespace

Calendar::Calendar(const TimeZone& zone, const Locale& locale) : prototype_(makeGregorian(zone, locale)) {}

Calendar Calendar::currentCalendar() { return Calendar(TimeZone::defaultTimeZone(), Locale::currentLocale()); }

Calendar Calendar::autoupdatingCurrentCalendar() {
    Calendar c;
    c.autoupdating_ = true;
    return c;
}

std::unique_ptr<icu::Calendar> Calendar::make() const {
    if (autoupdating_ || !prototype_) return makeGregorian(TimeZone::defaultTimeZone(), Locale::currentLocale());
    return std::unique_ptr<icu::Calendar>(prototype_->clone());
}

TimeZone Calendar::timeZone() const {
    if (autoupdating_) return TimeZone::defaultTimeZone();
    icu::UnicodeString id;
    prototype_->getTimeZone().getID(id);
    std::string name;
    id.toUTF8String(name);
    if (auto zone = TimeZone::timeZoneWithName(name)) return *zone;
    return TimeZone::timeZoneForSecondsFromGMT(prototype_->getTimeZone().getRawOffset() / 1000);
}

void Calendar::setTimeZone(const TimeZone& zone) {
    auto cal = make();
    cal->setTimeZone(zone.icuTimeZone());
    prototype_ = std::move(cal);
    autoupdating_ = false;
}

Locale Calendar::locale() const {
    if (autoupdating_) return Locale::currentLocale();
    UErrorCode status = U_ZERO_ERROR;
    return Locale(prototype_->getLocale(ULOC_REQUESTED_LOCALE, status).getName());
}

void Calendar::setLocale(const Locale& locale) {
    const TimeZone zone = timeZone();
    prototype_ = makeGregorian(zone, locale);
    autoupdating_ = false;
}

int Calendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    return static_cast<int>(make()->getFirstDayOfWeek(status));
}

int Calendar::minimumDaysInFirstWeek() const { return make()->getMinimalDaysInFirstWeek(); }

DateComponents Calendar::components(unsigned units, Date date) const {
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    DateComponents out;
    for (const auto& f : kFields) {
        if (!(units & f.unit)) continue;
        UErrorCode s = U_ZERO_ERROR;
        const int v = cal->get(f.field, s);
        if (U_SUCCESS(s)) out.*f.member = v + f.offset;
    }
    if (units & Nanosecond) out.nanosecond = nanosecondOf(date);
    return out;
}

int Calendar::component(Unit unit, Date date) const {
    const DateComponents c = components(unit, date);
    if (unit == Nanosecond) return c.nanosecond.value_or(0);
    for (const auto& f : kFields) {
        if (f.unit == unit) return (c.*f.member).value_or(0);
    }
    return 0;
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const {
    auto cal = make();
    cal->clear();
    cal->setLenient(true);
    for (const auto& f : kFields) {
        if (const auto& v = components.*f.member) cal->set(f.field, *v - f.offset);
    }
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date(ms / kMillisPerSecond + components.nanosecond.value_or(0) / 1e9);
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& c, Date date) const {
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    const std::pair<const std::optional<int>*, UCalendarDateFields> order[] = {
        {&c.era, UCAL_ERA},
        {&c.year, UCAL_YEAR},
        {&c.month, UCAL_MONTH},
        {&c.weekOfYear, UCAL_WEEK_OF_YEAR},
        {&c.weekOfMonth, UCAL_WEEK_OF_MONTH},
        {&c.day, UCAL_DATE},
        {&c.weekday, UCAL_DAY_OF_WEEK},
        {&c.hour, UCAL_HOUR_OF_DAY},
        {&c.minute, UCAL_MINUTE},
        {&c.second, UCAL_SECOND},
    };
    for (const auto& [value, field] : order) {
        if (*value) cal->add(field, **value, status);
    }
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    // ICU works in whole milliseconds; carry the rest of the original over.
    const double subMillis = toUDate(date) - std::floor(toUDate(date));
    return Date((ms + subMillis) / kMillisPerSecond + c.nanosecond.value_or(0) / 1e9);
}

Date Calendar::dateByAddingUnit(Unit unit, int value, Date date) const {
    DateComponents c;
    switch (unit) {
        case Era: c.era = value; break;
        case Year: c.year = value; break;
        case Month: c.month = value; break;
        case WeekOfYear: c.weekOfYear = value; break;
        case WeekOfMonth: c.weekOfMonth = value; break;
        case Day: c.day = value; break;
        case Weekday: c.weekday = value; break;
        case Hour: c.hour = value; break;
        case Minute: c.minute = value; break;
        case Second: c.second = value; break;
        case Nanosecond: c.nanosecond = value; break;
        default: return date;
    }
    return dateByAddingComponents(c, date).value_or(date);
}

Date Calendar::startOfDayForDate(Date date) const {
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(date), status);
    const int year = cal->get(UCAL_YEAR, status);
    const int month = cal->get(UCAL_MONTH, status);
    const int day = cal->get(UCAL_DATE, status);
    const int era = cal->get(UCAL_ERA, status);
    cal->clear();
    cal->set(UCAL_ERA, era);
    cal->set(year, month, day, 0, 0, 0);
    // A midnight skipped by a daylight-saving change resolves to the first
    // existing moment after it.
    cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    const UDate ms = cal->getTime(status);
    if (U_FAILURE(status)) return date;
    return fromUDate(ms);
}

bool Calendar::isDateInSameDayAsDate(Date a, Date b) const {
    const unsigned units = Era | Year | Month | Day;
    return components(units, a) == components(units, b);
}

bool Calendar::isDateInToday(Date date) const { return isDateInSameDayAsDate(date, Date::now()); }

}  // namespace plat
