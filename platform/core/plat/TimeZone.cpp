#include "plat/TimeZone.h"

#include "plat/ProcessOverride.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace plat {
namespace {

std::string toUTF8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

ProcessOverride<TimeZone>& defaultZone() {
    static ProcessOverride<TimeZone> zone;  // none: follow the system
    return zone;
}

}  // namespace

TimeZone::TimeZone(std::string name, std::shared_ptr<const icu::TimeZone> zone)
    : name_(std::move(name)), zone_(std::move(zone)) {}

std::optional<TimeZone> TimeZone::timeZoneWithName(std::string_view name) {
    const icu::UnicodeString id =
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
    return TimeZone(std::string(name), std::move(zone));
}

TimeZone TimeZone::timeZoneForSecondsFromGMT(int seconds) {
    seconds = std::clamp(seconds, -18 * 3600, 18 * 3600);
    std::string name = "GMT";
    if (seconds != 0) {
        const int magnitude = std::abs(seconds);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%c%02d%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
        name += buffer;
    }
    auto zone = std::make_shared<icu::SimpleTimeZone>(seconds * 1000, icu::UnicodeString::fromUTF8(name));
    return TimeZone(std::move(name), std::move(zone));
}

TimeZone TimeZone::utc() {
    static const TimeZone zone = *timeZoneWithName("UTC");
    return zone;
}

TimeZone TimeZone::systemTimeZone() {
    // Read once: the system's zone does not change under a running process.
    static const TimeZone zone = [] {
        std::shared_ptr<const icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        if (!host || *host == icu::TimeZone::getUnknown()) return utc();
        icu::UnicodeString id;
        host->getID(id);
        return TimeZone(toUTF8(id), std::move(host));
    }();
    return zone;
}

TimeZone TimeZone::defaultTimeZone() { return defaultZone().get(systemTimeZone); }

void TimeZone::setDefaultTimeZone(const TimeZone& zone) { defaultZone().set(zone); }

void TimeZone::resetDefaultTimeZone() { defaultZone().reset(); }

int TimeZone::secondsFromGMT(Date date) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone_->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::string TimeZone::abbreviation(Date date) const {
    icu::UnicodeString out;
    zone_->getDisplayName(isDaylightSavingTime(date), icu::TimeZone::SHORT, icu::Locale::getUS(), out);
    return toUTF8(out);
}

bool operator==(const TimeZone& a, const TimeZone& b) { return a.name_ == b.name_ && *a.zone_ == *b.zone_; }

}  // namespace plat
