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
    const auto whole = static_cast<long long>(std::floor(seconds_));
    const sys_seconds point{seconds{whole}};
    const auto day = floor<days>(point);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{point - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02lld:%02lld:%02lld +0000", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return buffer;
}

}  // namespace plat
