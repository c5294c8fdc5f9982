#pragma once
// Texts of the main string table, looked up by key. Until the application's
// string tables are loaded (set a table provider), a key stands for itself.

#include <functional>
#include <optional>
#include <string>

/// The main table's text for `key`, or `key` when the table has no entry.
std::string MUPNetworkingString(const std::string& key);

/// Installs the look-up of the main string table (nullopt: no entry).
void MUPNetworkingSetStringProvider(std::function<std::optional<std::string>(const std::string& key)> provider);
