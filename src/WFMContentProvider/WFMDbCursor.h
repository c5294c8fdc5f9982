#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "MUPFoundationUtils/MUPSQLiteCursor.h"
#include "WFMContentProvider/WFMCursorProtocol.h"
#include "plat/Object.h"

// A cursor over an open result set of the SQLite wrapper with a row count
// given at creation. It holds the result set open until close().
//
// Not guarded: one reader at a time. (Each read takes a turn on the
// database's connection, so the database stays consistent meanwhile.)
class WFMDbCursor : public plat::Object, public WFMCursorProtocol {
public:
    // Null (logged) without a result set.
    static std::shared_ptr<WFMDbCursor> initWithData(std::shared_ptr<MUPSQLiteCursor> data, std::int64_t count);

    std::int64_t getCount() override { return count_; }
    bool moveToNext() override;
    // Column name to the column's text for the current row; NULL columns are left out.
    std::optional<plat::Dictionary> toMap() override;
    // The column's text, Nil for NULL or no such column.
    plat::Value getString(const std::string& key) override;
    double getFloat(const std::string& key) override;
    // The column's 32-bit value, sign-extended.
    std::int64_t getInt(const std::string& key) override;
    std::int64_t getLong(const std::string& key) override;
    void close() override;

    std::string className() const override { return "WFMDbCursor"; }

    struct Token {};
    WFMDbCursor(Token, std::shared_ptr<MUPSQLiteCursor> data, std::int64_t count)
        : data_(std::move(data)), count_(count) {}

private:
    const std::shared_ptr<MUPSQLiteCursor> data_;
    const std::int64_t count_;
};
