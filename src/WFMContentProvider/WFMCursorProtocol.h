#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plat/Value.h"

// Rows read one at a time. A cursor is handed out positioned on its first
// row: read the current row, then moveToNext() until it answers false.
//
// Every operation is optional; the defaults answer nothing (0, false, nil).
class WFMCursorProtocol {
public:
    virtual ~WFMCursorProtocol() = default;

    virtual std::int64_t getCount() { return 0; }
    virtual bool moveToNext() { return false; }
    // The current row; none when there is no row.
    virtual std::optional<plat::Dictionary> toMap() { return std::nullopt; }
    virtual double getFloat(const std::string& key) { return 0; }
    virtual plat::Value getString(const std::string& key) { return {}; }
    virtual std::int64_t getInt(const std::string& key) { return 0; }
    virtual std::int64_t getLong(const std::string& key) { return 0; }
    virtual void close() {}
};
