#include "WFMContentProvider/WFMDefaultDbListDataProvider.h"

#include <algorithm>
#include <cctype>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationUtils/MUPSQLiteIdentifier.h"
#include "WFMContentProvider/WFMCommonUtils.h"
#include "WFMContentProvider/WFMDbCursor.h"
#include "plat/StringUtils.h"

namespace {

// The table's own spelling of a column name (SQL compares names without
// regard to ASCII case), none when the table has no such column.
std::optional<std::string> tableColumn(const std::vector<std::string>& columns, std::string_view name) {
    for (const std::string& column : columns) {
        if (column.size() == name.size() && std::equal(column.begin(), column.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return column;
        }
    }
    return std::nullopt;
}

// " order by" terms from "<column> [ASC|DESC], ..."; none when a term is not of that form.
std::optional<std::string> orderClause(const std::string& order, const std::vector<std::string>& columns) {
    std::string clause;
    for (const std::string& rawTerm : plat::split(order, ",")) {
        std::vector<std::string> words;
        for (const std::string& word :
             plat::splitByCharacters(plat::trimWhitespaceAndNewlines(rawTerm), plat::isWhitespaceOrNewline)) {
            if (!word.empty()) words.push_back(word);
        }
        if (words.empty() || words.size() > 2) return std::nullopt;
        auto column = tableColumn(columns, words[0]);
        if (!column) return std::nullopt;
        std::string term = mupQuotedIdentifier(*column);
        if (words.size() == 2) {
            if (plat::equalsIgnoringCase(words[1], "asc")) {
                term += " ASC";
            } else if (plat::equalsIgnoringCase(words[1], "desc")) {
                term += " DESC";
            } else {
                return std::nullopt;
            }
        }
        clause += clause.empty() ? term : ", " + term;
    }
    return clause;
}

}  // namespace

std::shared_ptr<WFMDefaultDbListDataProvider> WFMDefaultDbListDataProvider::initWithName(
    const std::string& name, std::vector<std::string> filters, std::shared_ptr<MUPSQLiteQueue> dbQueue,
    const std::string& tbName) {
    if (name.empty() || !dbQueue || tbName.empty()) {
        MUPLogError("名字、数据库句柄、数据表名不能为空");
        return nullptr;
    }
    return std::make_shared<WFMDefaultDbListDataProvider>(Token{}, name, std::move(filters), std::move(dbQueue),
                                                          tbName);
}

WFMDefaultDbListDataProvider::WFMDefaultDbListDataProvider(Token, std::string name, std::vector<std::string> filters,
                                                           std::shared_ptr<MUPSQLiteQueue> dbQueue, std::string tbName)
    : name_(std::move(name)), filters_(std::move(filters)), dbQueue_(std::move(dbQueue)), tbName_(std::move(tbName)) {}

std::string WFMDefaultDbListDataProvider::escapeSQLiteValue(const std::string& value) {
    return plat::replaceAll(value, "'", "''");
}

std::shared_ptr<WFMCursorProtocol> WFMDefaultDbListDataProvider::query() {
    WFMCommonUtils::assertQueryOffMainThread(__func__, __FILE__, __LINE__);
    return runQuery(plat::Dictionary{}, 0, 0);
}

std::shared_ptr<WFMCursorProtocol> WFMDefaultDbListDataProvider::query(const std::optional<plat::Dictionary>& condition,
                                                                       std::int64_t page, std::int64_t pageSize) {
    WFMCommonUtils::assertQueryOffMainThread(__func__, __FILE__, __LINE__);
    return runQuery(condition, page, pageSize);
}

std::shared_ptr<WFMCursorProtocol> WFMDefaultDbListDataProvider::runQuery(
    const std::optional<plat::Dictionary>& condition, std::int64_t page, std::int64_t pageSize) {
    std::shared_ptr<MUPSQLiteCursor> rows;
    std::int64_t count = 0;
    dbQueue_->inDatabase([&](MUPSQLiteConnection& db) {
        plat::Dictionary terms = condition.value_or(plat::Dictionary{});
        const plat::Value order = terms.get(kOrderByKey);
        terms.erase(kOrderByKey);

        const std::vector<std::string> columns = db.columnNamesOfTable(tbName_).valueOr(std::vector<std::string>{});
        std::string clause;
        plat::Array values;
        for (const auto& [key, value] : terms) {
            auto column = tableColumn(columns, key);
            if (!column) {
                MUPLogError("WFMDefaultDbListDataProvider %@: %@ is not a column of %@", name_, key, tbName_);
                return;
            }
            if (!clause.empty()) clause += " AND ";
            clause += mupQuotedIdentifier(*column) + "=?";
            values.emplace_back(value.isString() ? value : plat::Value(value.description()));
        }
        if (clause.empty()) clause = "1=1";

        const std::string table = mupQuotedIdentifier(tbName_);
        std::string select = "SELECT * FROM " + table + " WHERE " + clause;
        if (order.isString() && !plat::isBlank(order.stringView())) {
            auto orderBy = orderClause(std::string(order.stringView()), columns);
            if (!orderBy) {
                MUPLogError("WFMDefaultDbListDataProvider %@: cannot order %@ by %@", name_, tbName_, order);
                return;
            }
            select += " order by " + *orderBy;
        }
        plat::Array selectValues = values;
        std::int64_t offset = 0;
        if (page >= 0 && pageSize > 0) {
            if (__builtin_mul_overflow(page, pageSize, &offset)) {
                MUPLogError("WFMDefaultDbListDataProvider %@: page %@ of %@ rows is out of range", name_, page,
                            pageSize);
                return;
            }
            select += " limit ? offset ?";
            selectValues.emplace_back(pageSize);
            selectValues.emplace_back(offset);
        }

        // The count is that of every matching row, whatever page is read.
        auto counted = db.scalar("SELECT COUNT(*) AS count FROM " + table + " WHERE " + clause, values);
        count = counted ? counted->asInt() : 0;
        auto cursor = db.executeQuery(select, selectValues);
        if (!cursor) {
            MUPLogError("WFMDefaultDbListDataProvider %@: %@", name_, cursor.error().localizedDescription());
            return;
        }
        rows = std::move(*cursor);
        rows->next();
    });
    if (!rows) return nullptr;
    return WFMDbCursor::initWithData(std::move(rows), count);
}
