#pragma once
// Texts of the main string table (the application bundle's "Localizable"
// table), read in the in-app language's folder ("zh-Hans.lproj", "en.lproj",
// ...; the system's preferred languages when the language follows the
// system). A key without an entry stands for itself.

#include <string>

/// The main table's text for `key`, or `key` when the table has no entry.
std::string MUPNetworkingString(const std::string& key);
