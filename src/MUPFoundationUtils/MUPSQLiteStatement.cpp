#include "MUPFoundationUtils/MUPSQLiteStatement.h"

#include <sqlite3.h>

#include <string>
#include <utility>

#include "MUPFoundationUtils/MUPSQLiteConnection.h"
#include "MUPFoundationUtils/MUPSQLiteError.h"

MUPSQLiteStatement::MUPSQLiteStatement(std::shared_ptr<MUPSQLiteConnection> connection, sqlite3_stmt* statement,
                                       const std::string* cachedSql, std::string ownSql)
    : connection_(std::move(connection)), statement_(statement), cachedSql_(cachedSql), ownSql_(std::move(ownSql)) {}

MUPSQLiteStatement::~MUPSQLiteStatement() { release(); }

MUPSQLiteStatement::MUPSQLiteStatement(MUPSQLiteStatement&& other) noexcept
    : connection_(std::move(other.connection_)),
      statement_(std::exchange(other.statement_, nullptr)),
      cachedSql_(std::exchange(other.cachedSql_, nullptr)),
      ownSql_(std::move(other.ownSql_)) {}

MUPSQLiteStatement& MUPSQLiteStatement::operator=(MUPSQLiteStatement&& other) noexcept {
    if (this != &other) {
        release();
        connection_ = std::move(other.connection_);
        statement_ = std::exchange(other.statement_, nullptr);
        cachedSql_ = std::exchange(other.cachedSql_, nullptr);
        ownSql_ = std::move(other.ownSql_);
    }
    return *this;
}

void MUPSQLiteStatement::release() noexcept {
    if (statement_ == nullptr) return;
    if (connection_) {
        connection_->recycleStatement(cachedSql_, statement_);
    } else {
        sqlite3_finalize(statement_);
    }
    statement_ = nullptr;
}

int MUPSQLiteStatement::parameterCount() const {
    auto turn = connection_->beginTurn();
    return sqlite3_bind_parameter_count(statement_);
}

plat::Status MUPSQLiteStatement::bind(const plat::Array& arguments) {
    auto turn = connection_->beginTurn();
    const int count = parameterCount();
    if (static_cast<std::size_t>(count) != arguments.size()) {
        return mupSQLiteRefusal(MUPSQLiteErrorArgumentCount,
                                "The statement has " + std::to_string(count) + " placeholders but " +
                                    std::to_string(arguments.size()) + " values were given: " + sql());
    }
    for (int i = 0; i < count; ++i) {
        if (auto status = bindValue(i + 1, arguments[static_cast<std::size_t>(i)]); !status) return status;
    }
    return {};
}

plat::Status MUPSQLiteStatement::bindValue(int index, const plat::Value& value) {
    auto turn = connection_->beginTurn();
    int rc = SQLITE_OK;
    switch (value.kind()) {
        case plat::Value::Kind::Nil:
        case plat::Value::Kind::Null: rc = sqlite3_bind_null(statement_, index); break;
        case plat::Value::Kind::Bool: rc = sqlite3_bind_int(statement_, index, value.asBool() ? 1 : 0); break;
        case plat::Value::Kind::Integer: rc = sqlite3_bind_int64(statement_, index, *value.getInteger()); break;
        case plat::Value::Kind::Double: rc = sqlite3_bind_double(statement_, index, *value.getDouble()); break;
        case plat::Value::Kind::String: {
            const std::string_view text = value.stringView();
            rc = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case plat::Value::Kind::Data: {
            const plat::Data* data = value.getData();
            rc = data->empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                               : sqlite3_bind_blob64(statement_, index, data->data(), data->size(), SQLITE_TRANSIENT);
            break;
        }
        case plat::Value::Kind::Date:
            rc = sqlite3_bind_double(statement_, index, value.getDate()->timeIntervalSince1970());
            break;
        case plat::Value::Kind::Array:
        case plat::Value::Kind::Dictionary:
        case plat::Value::Kind::Object:
            return mupSQLiteRefusal(MUPSQLiteErrorUnsupportedArgument,
                                    std::string("A value of kind ") + plat::Value::kindName(value.kind()) +
                                        " cannot be bound to placeholder " + std::to_string(index) + ": " + sql());
    }
    if (rc != SQLITE_OK) return mupSQLiteError(sqlite3_db_handle(statement_), rc, sql());
    return {};
}

plat::Result<bool> MUPSQLiteStatement::step() {
    auto turn = connection_->beginTurn();
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return mupSQLiteError(sqlite3_db_handle(statement_), sqlite3_extended_errcode(sqlite3_db_handle(statement_)),
                          sql());
}

plat::Status MUPSQLiteStatement::run() {
    auto turn = connection_->beginTurn();
    for (;;) {
        auto row = step();
        if (!row) return row.error();
        if (!*row) return {};
    }
}

void MUPSQLiteStatement::reset() {
    auto turn = connection_->beginTurn();
    sqlite3_reset(statement_);
}

int MUPSQLiteStatement::columnCount() const {
    auto turn = connection_->beginTurn();
    return sqlite3_column_count(statement_);
}

std::string MUPSQLiteStatement::columnName(int index) const {
    auto turn = connection_->beginTurn();
    const char* name = sqlite3_column_name(statement_, index);
    return name ? std::string(name) : std::string();
}

int MUPSQLiteStatement::columnIndex(std::string_view name) const {
    auto turn = connection_->beginTurn();
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement_, i);
        if (column != nullptr && name == column) return i;
    }
    // Column names compare without regard to ASCII case in SQL.
    for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(statement_, i);
        if (column != nullptr && sqlite3_strnicmp(column, name.data(), static_cast<int>(name.size())) == 0 &&
            column[name.size()] == '\0') {
            return i;
        }
    }
    return -1;
}

plat::Value MUPSQLiteStatement::columnValue(int index) const {
    auto turn = connection_->beginTurn();
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER: return plat::Value(static_cast<std::int64_t>(sqlite3_column_int64(statement_, index)));
        case SQLITE_FLOAT: return plat::Value(sqlite3_column_double(statement_, index));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            const int size = sqlite3_column_bytes(statement_, index);
            return plat::Value(std::string(text ? text : "", text ? static_cast<std::size_t>(size) : 0));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
            const int size = sqlite3_column_bytes(statement_, index);
            return plat::Value(plat::Data(bytes, bytes + (bytes ? size : 0)));
        }
        default: return plat::Value::null();
    }
}

bool MUPSQLiteStatement::columnIsNull(int index) const {
    auto turn = connection_->beginTurn();
    return sqlite3_column_type(statement_, index) == SQLITE_NULL;
}
