#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationUtils/MUPSQLiteQueue.h"
#include "WFMContentProvider/WFMListDataProviderBase.h"

// A list provider over one table of a SQLite database.
//
// A query's condition maps column names to values (rows whose columns equal
// them); the key "__order_by" holds an ordering instead: one or more
// "<column> [ASC|DESC]" terms separated by ",". Condition keys and ordering
// columns must be columns of the table (PRAGMA table_info) and are written
// as quoted names; values, the page size and the offset are bound to "?".
// Anything else is refused (nil, logged).
//
// Queries must be made off the main thread (a call on it stops the process).
class WFMDefaultDbListDataProvider : public WFMListDataProviderBase {
public:
    static constexpr const char* kOrderByKey = "__order_by";

    // Null (logged) for an empty name, no queue or an empty table name.
    static std::shared_ptr<WFMDefaultDbListDataProvider> initWithName(const std::string& name,
                                                                      std::vector<std::string> filters,
                                                                      std::shared_ptr<MUPSQLiteQueue> dbQueue,
                                                                      const std::string& tbName);

    std::string getProviderName() override { return name_; }
    std::vector<std::string> getProviderFilter() override { return filters_; }

    // All rows: no condition, page 0, page size 0.
    std::shared_ptr<WFMCursorProtocol> query() override;
    // A cursor on the first matching row (page from 0; a page size above 0
    // and a page of 0 or more read one page), whose count is the number of
    // matching rows of the whole query; nil when the statement fails.
    std::shared_ptr<WFMCursorProtocol> query(const std::optional<plat::Dictionary>& condition, std::int64_t page,
                                             std::int64_t pageSize) override;

    // The text with every single quote doubled.
    static std::string escapeSQLiteValue(const std::string& value);

    std::string className() const override { return "WFMDefaultDbListDataProvider"; }

    struct Token {};
    WFMDefaultDbListDataProvider(Token, std::string name, std::vector<std::string> filters,
                                 std::shared_ptr<MUPSQLiteQueue> dbQueue, std::string tbName);

private:
    std::shared_ptr<WFMCursorProtocol> runQuery(const std::optional<plat::Dictionary>& condition, std::int64_t page,
                                                std::int64_t pageSize);

    const std::string name_;
    const std::vector<std::string> filters_;
    const std::shared_ptr<MUPSQLiteQueue> dbQueue_;
    const std::string tbName_;
};
