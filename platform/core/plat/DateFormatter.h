#pragma once

#include "plat/Date.h"
#include "plat/Locale.h"
#include "plat/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// Formats and parses dates with fixed patterns (ICU/Unicode date pattern
/// letters: "yyyy-MM-dd HH:mm:ss:SSS", "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", ...)
/// in a time zone and locale.
///
/// A new formatter takes the default time zone and the current locale as they
/// are when it is made; fixed machine formats should set the locale
/// "en_US_POSIX" (as `ISO8601Formatter()` does) so that digits, calendar and
/// era never follow the user's settings.
///
/// Parsing is strict by default: the whole text must match the pattern
/// (`setLenient(true)` accepts what ICU's lenient parser accepts). Fields the
/// pattern lacks take the values of 1970-01-01 00:00:00 in the formatter's zone.
///
/// Thread safety: all members may be called from any thread; each formatter
/// serialises its own ICU work with a mutex. Copies are independent.
class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string_view dateFormat);
    DateFormatter(std::string_view dateFormat, const TimeZone& zone, const Locale& locale);
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    /// "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ" in "en_US_POSIX" and the default zone.
    static DateFormatter ISO8601Formatter();

    std::string dateFormat() const;
    void setDateFormat(std::string_view format);
    TimeZone timeZone() const;
    void setTimeZone(const TimeZone& zone);
    Locale locale() const;
    void setLocale(const Locale& locale);
    bool isLenient() const;
    void setLenient(bool lenient);

    std::string stringFromDate(Date date) const;
    /// None when the text does not match the pattern.
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
