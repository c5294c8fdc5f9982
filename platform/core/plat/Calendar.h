#pragma once

#include "plat/Date.h"
#include "plat/Locale.h"
#include "plat/TimeZone.h"

#include <memory>
#include <optional>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace plat {

/// Calendar fields of a date. Unset fields are none.
/// month is 1-12; weekday is 1 (Sunday) to 7 (Saturday).
struct DateComponents {
    std::optional<int> era = std::nullopt;
    std::optional<int> year = std::nullopt;
    std::optional<int> month = std::nullopt;
    std::optional<int> day = std::nullopt;
    std::optional<int> hour = std::nullopt;
    std::optional<int> minute = std::nullopt;
    std::optional<int> second = std::nullopt;
    std::optional<int> nanosecond = std::nullopt;
    std::optional<int> weekday = std::nullopt;
    std::optional<int> weekdayOrdinal = std::nullopt;
    std::optional<int> weekOfMonth = std::nullopt;
    std::optional<int> weekOfYear = std::nullopt;
    std::optional<int> yearForWeekOfYear = std::nullopt;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

/// The Gregorian calendar in a time zone and locale (the locale decides the
/// first weekday and the rule for week 1, as on the phone platform).
///
/// `autoupdatingCurrentCalendar()` reads the default time zone and current
/// locale at every use; other calendars keep what they were made with.
///
/// Arithmetic: adding days, weeks, months or years keeps the wall-clock time
/// (a day across a daylight-saving change is 23 or 25 hours); a day that does
/// not exist in the target month is clipped (31 January + 1 month = 28 or 29
/// February); hours, minutes and seconds add fixed durations.
///
/// Thread safety: a Calendar is a value; const members may be called from many
/// threads at once (each call works on its own ICU calendar).
class Calendar {
public:
    enum Unit : unsigned {
        Era = 1u << 1,
        Year = 1u << 2,
        Month = 1u << 3,
        Day = 1u << 4,
        Hour = 1u << 5,
        Minute = 1u << 6,
        Second = 1u << 7,
        Weekday = 1u << 9,
        WeekdayOrdinal = 1u << 10,
        WeekOfMonth = 1u << 12,
        WeekOfYear = 1u << 13,
        YearForWeekOfYear = 1u << 14,
        Nanosecond = 1u << 15,
    };
    static constexpr unsigned kAllUnits = Era | Year | Month | Day | Hour | Minute | Second | Weekday | WeekdayOrdinal |
                                          WeekOfMonth | WeekOfYear | YearForWeekOfYear | Nanosecond;

    /// The Gregorian calendar in the default zone and current locale, as they are now.
    static Calendar currentCalendar();
    /// A calendar that follows the default zone and current locale at every use.
    static Calendar autoupdatingCurrentCalendar();
    Calendar(const TimeZone& zone, const Locale& locale);

    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    Locale locale() const;
    void setLocale(const Locale& locale);
    /// 1 (Sunday) to 7; from the locale.
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    /// The fields named by `units` (a mask of Unit values) of `date`.
    DateComponents components(unsigned units, Date date) const;
    /// One field, e.g. component(Calendar::Hour, date).
    int component(Unit unit, Date date) const;
    /// The date of the given fields; missing fields take their lowest value
    /// (year 1970 when no year is given). Out-of-range fields roll over
    /// (month 13 is January of the next year). None for a field ICU refuses.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;
    /// `date` moved by every set field of `components` (year first, then
    /// month, week, day, hour, minute, second, nanosecond).
    std::optional<Date> dateByAddingComponents(const DateComponents& components, Date date) const;
    /// `date` moved by `value` of one unit (Year, Month, WeekOfYear, Day, Hour, Minute, Second).
    Date dateByAddingUnit(Unit unit, int value, Date date) const;
    /// The first moment of the day of `date` (midnight, or the first
    /// existing time when a daylight-saving change skips midnight).
    Date startOfDayForDate(Date date) const;
    bool isDateInSameDayAsDate(Date a, Date b) const;
    bool isDateInToday(Date date) const;

private:
    Calendar() = default;
    std::unique_ptr<icu::Calendar> make() const;

    bool autoupdating_ = false;
    std::shared_ptr<const icu::Calendar> prototype_;  // unused when autoupdating
};

}  // namespace plat
