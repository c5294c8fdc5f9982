#pragma once

#include "plat/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace plat {

/// A time zone (ICU's data): a region's rules ("Asia/Shanghai",
/// "America/New_York") or a fixed offset from GMT.
///
/// The process default zone starts as the system's (TZ, /etc/localtime) and
/// can be replaced, e.g. by a test, with `setDefaultTimeZone`; formatters and
/// calendars made afterwards, and the auto-updating calendar at every use,
/// take it.
///
/// Thread safety: a TimeZone is an immutable value, safe to share; the
/// default zone is guarded by a mutex.
class TimeZone {
public:
    /// A zone by identifier ("Europe/Berlin", "UTC", "GMT"); none when ICU does not know it.
    static std::optional<TimeZone> timeZoneWithName(std::string_view name);
    /// A fixed offset, named like "GMT+0800" ("GMT" for 0). Offsets beyond
    /// 18 hours are clamped.
    static TimeZone timeZoneForSecondsFromGMT(int seconds);
    static TimeZone utc();
    /// The zone of the system (environment TZ, else /etc/localtime), read once.
    static TimeZone systemTimeZone();
    static TimeZone defaultTimeZone();
    static void setDefaultTimeZone(const TimeZone& zone);
    /// Makes the system zone the default again.
    static void resetDefaultTimeZone();

    const std::string& name() const { return name_; }
    int secondsFromGMT(Date date) const;
    bool isDaylightSavingTime(Date date) const;
    /// The short name at `date` in English ("CET", "GMT+8"...).
    std::string abbreviation(Date date) const;

    /// The ICU zone, for the platform's own ICU-based classes.
    const icu::TimeZone& icuTimeZone() const { return *zone_; }

    friend bool operator==(const TimeZone& a, const TimeZone& b);

private:
    TimeZone(std::string name, std::shared_ptr<const icu::TimeZone> zone);

    std::string name_;
    std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace plat
