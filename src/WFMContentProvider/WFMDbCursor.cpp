#include "WFMContentProvider/WFMDbCursor.h"

#include "MUPFoundationProfiler/MUPLog.h"

std::shared_ptr<WFMDbCursor> WFMDbCursor::initWithData(std::shared_ptr<MUPSQLiteCursor> data, std::int64_t count) {
    if (!data) {
        MUPLogError("数据源不能为空");
        return nullptr;
    }
    return std::make_shared<WFMDbCursor>(Token{}, std::move(data), count);
}

bool WFMDbCursor::moveToNext() { return data_->next(); }

std::optional<plat::Dictionary> WFMDbCursor::toMap() {
    if (!data_->hasRow()) return std::nullopt;
    plat::Dictionary row;
    const int count = data_->columnCount();
    for (int i = 0; i < count; ++i) {
        const plat::Value value = data_->objectForColumnIndex(i);
        if (value.isNilOrNull()) continue;
        const plat::Data* bytes = value.getData();
        row.set(data_->columnName(i),
                plat::Value(bytes ? std::string(bytes->begin(), bytes->end()) : value.asString()));
    }
    return row;
}

plat::Value WFMDbCursor::getString(const std::string& key) {
    auto text = data_->stringForColumn(key);
    return text ? plat::Value(std::move(*text)) : plat::Value();
}

double WFMDbCursor::getFloat(const std::string& key) { return data_->doubleForColumn(key); }

std::int64_t WFMDbCursor::getInt(const std::string& key) { return data_->intForColumn(key); }

std::int64_t WFMDbCursor::getLong(const std::string& key) { return data_->longLongIntForColumn(key); }

void WFMDbCursor::close() { data_->close(); }
