#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "WFMContentProvider/WFMCursorProtocol.h"
#include "plat/Object.h"
#include "plat/Value.h"

// A cursor over a list of row dictionaries held in memory, positioned on
// the first row. After close() it behaves as an empty cursor.
//
// Thread safety: every operation runs under the cursor's lock.
class WFMListCursor : public plat::Object, public WFMCursorProtocol {
public:
    // Null (logged) without data.
    static std::shared_ptr<WFMListCursor> initWithData(std::optional<plat::Array> data);

    std::int64_t getCount() override;
    bool hasNext();
    bool moveToNext() override;
    bool moveToPrevious();
    bool moveToFirst();
    bool moveToLast();
    std::optional<plat::Dictionary> toMap() override;
    plat::Value getString(const std::string& key) override;
    double getFloat(const std::string& key) override;
    std::int64_t getInt(const std::string& key) override;
    std::int64_t getLong(const std::string& key) override;
    void close() override;

    std::uint64_t index();
    std::string className() const override { return "WFMListCursor"; }

    struct Token {};
    WFMListCursor(Token, plat::Array data) : data_(std::move(data)) {}

private:
    bool hasNextLocked() const;

    std::mutex mutex_;
    plat::Array data_;
    std::uint64_t index_ = 0;
};
