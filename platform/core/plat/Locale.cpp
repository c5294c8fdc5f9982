#include "plat/Locale.h"

#include <mutex>
#include <optional>

#include <unicode/locid.h>

namespace plat {
namespace {

struct CurrentLocale {
    std::mutex mutex;
    std::optional<Locale> locale;  // none: ICU's default
};

CurrentLocale& current() {
    static CurrentLocale c;
    return c;
}

} // namespace

Locale::Locale(std::string_view identifier)
    : identifier_(identifier),
      // Canonicalising reads both "zh_Hans_CN" and "zh-Hans-CN".
      locale_(std::make_shared<const icu::Locale>(icu::Locale::createCanonical(identifier_.c_str()))) {}

Locale Locale::currentLocale() {
    auto& c = current();
    {
        std::lock_guard lock(c.mutex);
        if (c.locale) return *c.locale;
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrentLocale(const Locale& locale) {
    auto& c = current();
    std::lock_guard lock(c.mutex);
    c.locale = locale;
}

void Locale::resetCurrentLocale() {
    auto& c = current();
    std::lock_guard lock(c.mutex);
    c.locale.reset();
}

std::string Locale::languageCode() const { return locale_->getLanguage(); }
std::string Locale::countryCode() const { return locale_->getCountry(); }
std::string Locale::scriptCode() const { return locale_->getScript(); }

} // namespace plat
