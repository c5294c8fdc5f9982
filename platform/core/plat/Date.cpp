#include "plat/Date.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "plat/Clock.h"

namespace plat {

Date Date::now() { return Date(Clock::now()); }

Date Date::dateWithTimeIntervalSinceNow(double seconds) { return Date(Clock::now() + seconds); }

double Date::timeIntervalSinceNow() const { return seconds_ - Clock::now(); }

std::string Date::description() const {
    using namespace std::chrono;
    if (!std::isfinite(seconds_)) return seconds_ > 0 ? "inf" : seconds_ < 0 ? "-inf" : "nan";
    char buffer[64];
    // The calendar's years run to +-32767; beyond them (and far before the 64-bit range of seconds ends)
    // the point is given as seconds.
    if (std::fabs(seconds_) >= 1e12) {
        std::snprintf(buffer, sizeof buffer, "%g seconds since 1970-01-01 00:00:00 +0000", seconds_);
        return buffer;
    }
    const auto whole = static_cast<long long>(std::floor(seconds_));
    const sys_seconds point{seconds{whole}};
    const auto day = floor<days>(point);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{point - day};
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld +0000", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()), static_cast<long long>(time.seconds().count()));
    return buffer;
}

}  // namespace plat
