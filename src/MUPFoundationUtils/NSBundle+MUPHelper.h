#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plat/Bundle.h"

// Product information of a bundle.

// The information values "CFBundleShortVersionString" and "CFBundleVersion"; none when absent.
std::optional<std::string> mup_shortVersionString(const plat::Bundle& bundle);
std::optional<std::string> mup_versionString(const plat::Bundle& bundle);
// The first non-empty of: the main bundle's "CFBundleDisplayName" of the
// string table "InfoPlist" (unless it is the key itself), the bundle's
// "CFBundleDisplayName", the main bundle's "CFBundleName" of "InfoPlist"
// (likewise), and finally the bundle's "CFBundleName" as it is.
std::optional<std::string> mup_displayNameString(const plat::Bundle& bundle);
// The short version as one integer: v = v × 100 + each dot-separated part,
// then × 100 while v is not 0 and below 1000000 ("2.3.1" → 2030100); 0
// without a short version.
std::int64_t mup_applicationVersionInt(const plat::Bundle& bundle);
// The same rule for a version text.
std::int64_t mup_versionIntFromString(const std::string& version);
