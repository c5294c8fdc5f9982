#include "plat/Locale.h"

#include "plat/ProcessOverride.h"

#include <unicode/locid.h>

namespace plat {
namespace {

ProcessOverride<Locale>& current() {
    static ProcessOverride<Locale> locale;  // none: ICU's default
    return locale;
}

}  // namespace

Locale::Locale(std::string_view identifier)
    : identifier_(identifier),
      // Canonicalising reads both "zh_Hans_CN" and "zh-Hans-CN".
      locale_(std::make_shared<const icu::Locale>(icu::Locale::createCanonical(identifier_.c_str()))) {}

Locale Locale::currentLocale() {
    return current().get([] { return Locale(icu::Locale::getDefault().getName()); });
}

void Locale::setCurrentLocale(const Locale& locale) { current().set(locale); }

void Locale::resetCurrentLocale() { current().reset(); }

std::string Locale::languageCode() const { return locale_->getLanguage(); }
std::string Locale::countryCode() const { return locale_->getCountry(); }
std::string Locale::scriptCode() const { return locale_->getScript(); }

}  // namespace plat
