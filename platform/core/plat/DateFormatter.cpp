#include "plat/DateFormatter.h"

#include <mutex>

#include <unicode/smpdtfmt.h>
#include <unicode/gregocal.h>

namespace plat {

struct DateFormatter::Impl {
    Impl(std::string format, TimeZone zone, Locale locale)
        : format(std::move(format)), zone(std::move(zone)), locale(std::move(locale)) {}
    Impl(const Impl& other) : format(other.format), zone(other.zone), locale(other.locale), lenient(other.lenient) {}

    // The ICU formatter for the current settings, built on first use after a change.
    icu::SimpleDateFormat* formatter() {
        if (icu_) return icu_.get();
        UErrorCode status = U_ZERO_ERROR;
        const auto pattern = icu::UnicodeString::fromUTF8(format);
        auto f = std::make_unique<icu::SimpleDateFormat>(pattern, locale.icuLocale(), status);
        if (U_FAILURE(status)) return nullptr;
        f->setTimeZone(zone.icuTimeZone());
        f->setLenient(lenient);
        icu_ = std::move(f);
        return icu_.get();
    }
    void invalidate() { icu_.reset(); }

    mutable std::mutex mutex;
    std::string format;
    TimeZone zone;
    Locale locale;
    bool lenient = false;

private:
    std::unique_ptr<icu::SimpleDateFormat> icu_;
};

DateFormatter::DateFormatter() : DateFormatter(std::string_view()) {}

DateFormatter::DateFormatter(std::string_view dateFormat)
    : DateFormatter(dateFormat, TimeZone::defaultTimeZone(), Locale::currentLocale()) {}

DateFormatter::DateFormatter(std::string_view dateFormat, const TimeZone& zone, const Locale& locale)
    : impl_(std::make_unique<Impl>(std::string(dateFormat), zone, locale)) {}

DateFormatter::DateFormatter(const DateFormatter& other) {
    std::lock_guard lock(other.impl_->mutex);
    impl_ = std::make_unique<Impl>(*other.impl_);
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        DateFormatter copy(other);
        impl_ = std::move(copy.impl_);
    }
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

DateFormatter DateFormatter::ISO8601Formatter() {
    return DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", TimeZone::defaultTimeZone(), Locale("en_US_POSIX"));
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->format;
}

void DateFormatter::setDateFormat(std::string_view format) {
    std::lock_guard lock(impl_->mutex);
    impl_->format = std::string(format);
    impl_->invalidate();
}

TimeZone DateFormatter::timeZone() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->zone;
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    std::lock_guard lock(impl_->mutex);
    impl_->zone = zone;
    impl_->invalidate();
}

Locale DateFormatter::locale() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->locale;
}

void DateFormatter::setLocale(const Locale& locale) {
    std::lock_guard lock(impl_->mutex);
    impl_->locale = locale;
    impl_->invalidate();
}

bool DateFormatter::isLenient() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lenient;
}

void DateFormatter::setLenient(bool lenient) {
    std::lock_guard lock(impl_->mutex);
    impl_->lenient = lenient;
    impl_->invalidate();
}

std::string DateFormatter::stringFromDate(Date date) const {
    std::lock_guard lock(impl_->mutex);
    icu::SimpleDateFormat* f = impl_->formatter();
    if (!f) return {};
    icu::UnicodeString text;
    f->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::lock_guard lock(impl_->mutex);
    icu::SimpleDateFormat* f = impl_->formatter();
    if (!f) return std::nullopt;
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition pos(0);
    const UDate ms = f->parse(input, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() == 0) return std::nullopt;
    if (!impl_->lenient && pos.getIndex() != input.length()) return std::nullopt;
    return Date(ms / 1000.0);
}

}  // namespace plat
