#pragma once

#include <compare>
#include <string>

namespace plat {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, as a double.
// A plain value type (trivially copyable, safe to share between threads).
// Calendar arithmetic and formatting with patterns live in DateFormatter.
class Date {
public:
    // Seconds from 1970 to the platform's reference date 2001-01-01 00:00:00 UTC.
    static constexpr double kReferenceDateOffset = 978307200.0;

    constexpr Date() = default;  // 1970-01-01 00:00:00 UTC
    constexpr explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    // The clock's current time (virtual under test, see Clock).
    static Date now();
    static constexpr Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }
    static constexpr Date dateWithTimeIntervalSinceReferenceDate(double seconds) {
        return Date(seconds + kReferenceDateOffset);
    }
    static Date dateWithTimeIntervalSinceNow(double seconds);
    // Far away points used as "never" and "always".
    static constexpr Date distantPast() { return Date(-62135596800.0); }   // 0001-01-01
    static constexpr Date distantFuture() { return Date(64092211200.0); }  // 4001-01-01

    // 0001-01-01 00:00:00 and 10000-01-01 00:00:00 UTC: the span of dates written with a four-digit year,
    // the only ones ISO 8601 texts and property lists carry.
    static constexpr double kFirstFourDigitYear = -62135596800.0;
    static constexpr double kEndOfFourDigitYears = 253402300800.0;
    constexpr bool hasFourDigitYear() const {
        return seconds_ >= kFirstFourDigitYear && seconds_ < kEndOfFourDigitYears;  // false for NaN
    }

    constexpr double timeIntervalSince1970() const { return seconds_; }
    constexpr double timeIntervalSinceReferenceDate() const { return seconds_ - kReferenceDateOffset; }
    constexpr double timeIntervalSinceDate(Date other) const { return seconds_ - other.seconds_; }
    double timeIntervalSinceNow() const;
    constexpr Date dateByAddingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    constexpr Date earlierDate(Date other) const { return other.seconds_ < seconds_ ? other : *this; }
    constexpr Date laterDate(Date other) const { return other.seconds_ > seconds_ ? other : *this; }

    // "2026-12-17 19:50:01 +0000": UTC, whole seconds (fraction dropped). Points beyond the calendar's
    // years (about 32,000 years either way) are given as seconds: "1e+300 seconds since 1970-01-01 00:00:00 +0000".
    std::string description() const;

    constexpr auto operator<=>(const Date&) const = default;

private:
    double seconds_ = 0;
};

}  // namespace plat
