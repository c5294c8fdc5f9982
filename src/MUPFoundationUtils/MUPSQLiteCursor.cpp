#include "MUPFoundationUtils/MUPSQLiteCursor.h"

#include <utility>

#include "MUPFoundationUtils/MUPSQLiteConnection.h"

MUPSQLiteCursor::MUPSQLiteCursor(std::shared_ptr<MUPSQLiteConnection> connection, MUPSQLiteStatement statement)
    : connection_(std::move(connection)), statement_(std::move(statement)) {}

MUPSQLiteCursor::~MUPSQLiteCursor() { close(); }

bool MUPSQLiteCursor::next() {
    auto turn = connection_->beginTurn();
    if (!statement_) return false;
    auto row = statement_->step();
    if (!row) {
        error_ = row.error();
        hasRow_ = false;
        return false;
    }
    hasRow_ = *row;
    return hasRow_;
}

bool MUPSQLiteCursor::hasRow() const {
    auto turn = connection_->beginTurn();
    return statement_ && hasRow_;
}

bool MUPSQLiteCursor::isClosed() const {
    auto turn = connection_->beginTurn();
    return !statement_;
}

std::optional<plat::Error> MUPSQLiteCursor::error() const {
    auto turn = connection_->beginTurn();
    return error_;
}

void MUPSQLiteCursor::close() {
    auto turn = connection_->beginTurn();
    statement_.reset();
    hasRow_ = false;
}

int MUPSQLiteCursor::columnCount() const {
    auto turn = connection_->beginTurn();
    return statement_ ? statement_->columnCount() : 0;
}

std::string MUPSQLiteCursor::columnName(int index) const {
    auto turn = connection_->beginTurn();
    if (!statement_ || index < 0 || index >= statement_->columnCount()) return {};
    return statement_->columnName(index);
}

int MUPSQLiteCursor::columnIndexForName(std::string_view name) const {
    auto turn = connection_->beginTurn();
    return statement_ ? statement_->columnIndex(name) : -1;
}

plat::Value MUPSQLiteCursor::objectForColumnIndex(int index) const {
    auto turn = connection_->beginTurn();
    if (!statement_ || !hasRow_ || index < 0 || index >= statement_->columnCount()) return {};
    return statement_->columnValue(index);
}

plat::Value MUPSQLiteCursor::objectForColumn(std::string_view name) const {
    auto turn = connection_->beginTurn();
    return objectForColumnIndex(columnIndexForName(name));
}

bool MUPSQLiteCursor::columnIsNull(std::string_view name) const { return objectForColumn(name).isNilOrNull(); }

std::optional<std::string> MUPSQLiteCursor::stringForColumn(std::string_view name) const {
    const plat::Value value = objectForColumn(name);
    if (value.isNilOrNull()) return std::nullopt;
    if (const plat::Data* data = value.getData()) return std::string(data->begin(), data->end());
    return value.asString();
}

std::int64_t MUPSQLiteCursor::longLongIntForColumn(std::string_view name) const {
    return objectForColumn(name).asInt();
}

std::uint64_t MUPSQLiteCursor::unsignedLongLongIntForColumn(std::string_view name) const {
    return static_cast<std::uint64_t>(objectForColumn(name).asInt());
}

int MUPSQLiteCursor::intForColumn(std::string_view name) const {
    // The low 32 bits, as SQLite's own 32-bit reader gives them.
    return static_cast<int>(static_cast<std::uint32_t>(objectForColumn(name).asInt()));
}

double MUPSQLiteCursor::doubleForColumn(std::string_view name) const { return objectForColumn(name).asDouble(); }

plat::Dictionary MUPSQLiteCursor::resultDictionary() const {
    auto turn = connection_->beginTurn();
    std::vector<plat::Dictionary::Entry> entries;
    if (!statement_ || !hasRow_) return {};
    const int count = statement_->columnCount();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries.emplace_back(statement_->columnName(i), statement_->columnValue(i));
    return plat::Dictionary::fromEntries(std::move(entries));
}
