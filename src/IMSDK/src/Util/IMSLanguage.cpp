#include "IMSDK/src/Util/IMSLanguage.h"

#include <utility>

#include "MUPFoundation/MUPI18nManager.h"
#include "plat/Bundle.h"

std::string IMSLanguage::currentLanguage() {
  const std::int64_t type = MUPI18nManager::sharedManager()->currentLanguageType();
  switch (type) {
    case 0:
      return appLanguage();
    case 1:
      return "zh";
    case 2:
      return "en";
    case 3:
      return "in";
    case 4:
      return "th";
    default:
      return MUPI18nManager::languageCodeWithType(type);
  }
}

std::string IMSLanguage::appLanguage() {
  const auto localizations = plat::Bundle::mainBundle()->preferredLocalizations();
  const std::string first = localizations.empty() ? std::string() : localizations.front();
  std::string result = first;
  static const std::pair<const char*, const char*> kPrefixes[] = {
      {"zh", "zh"}, {"en", "en"}, {"th", "th"}, {"in", "in"}, {"id", "in"}};
  for (const auto& [prefix, code] : kPrefixes) {
    if (first.starts_with(prefix)) result = code;
  }
  return result;
}
