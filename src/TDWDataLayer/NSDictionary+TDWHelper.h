#pragma once
// The default header fields of the data layer's requests.

#include "plat/Value.h"

/// {"Accept-Language": value}: "zh-CN", "id", "th" or "en" by the prefix of
/// the in-app language code (TDWEnvironment::languageCode); "en" for any
/// other language.
plat::Dictionary tdw_httpRequestHeaderDictionary();

/// The "Accept-Language" value for a language code ("zh-Hans" -> "zh-CN").
std::string tdw_acceptLanguageForLanguageCode(const std::string& languageCode);
