#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace plat {

/// A locale by identifier ("en_US_POSIX", "zh_CN", "zh-Hans", "th_TH"), with
/// ICU's data behind it. Fixed-format dates and numbers use "en_US_POSIX".
///
/// The process's current locale starts as ICU's default (from the
/// environment's LANG/LC_*) and can be replaced with `setCurrentLocale`.
///
/// Thread safety: a Locale is an immutable value; the current locale is
/// guarded by a mutex.
class Locale {
public:
    explicit Locale(std::string_view identifier);

    static Locale currentLocale();
    static void setCurrentLocale(const Locale& locale);
    /// Follows the environment again.
    static void resetCurrentLocale();

    /// The identifier as given.
    const std::string& localeIdentifier() const { return identifier_; }
    /// "zh" for "zh_Hans_CN"; empty when unknown.
    std::string languageCode() const;
    /// "CN" for "zh_Hans_CN"; empty when there is none.
    std::string countryCode() const;
    /// "Hans" for "zh_Hans_CN"; empty when there is none.
    std::string scriptCode() const;

    /// The ICU locale, for the platform's own ICU-based classes.
    const icu::Locale& icuLocale() const { return *locale_; }

    friend bool operator==(const Locale& a, const Locale& b) { return a.identifier_ == b.identifier_; }

private:
    std::string identifier_;
    std::shared_ptr<const icu::Locale> locale_;
};

}  // namespace plat
