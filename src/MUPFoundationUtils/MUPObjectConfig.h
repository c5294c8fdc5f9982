#pragma once

#include <optional>
#include <string>
#include <vector>

// How a model class is stored, as the class describes it. A class that
// leaves a value out inherits its superclass's (the base gives the empty
// defaults below).
struct MUPObjectConfig {
    // The table that holds the objects; none: the class name.
    std::optional<std::string> tableName;
    // The property names forming the primary key, in order.
    std::vector<std::string> primaryKeys;
    // Whether a single integer primary key is numbered by SQLite.
    bool autoIncrement = false;
    // Property names that are not stored.
    std::vector<std::string> ignoredProperties;
    // Column names of the table's one index; none: no index.
    std::vector<std::string> indices;
};
