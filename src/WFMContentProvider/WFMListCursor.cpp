#include "WFMContentProvider/WFMListCursor.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMValueReading.h"

std::shared_ptr<WFMListCursor> WFMListCursor::initWithData(std::optional<plat::Array> data) {
    if (!data) {
        MUPLogError("数据源不能为空");
        return nullptr;
    }
    return std::make_shared<WFMListCursor>(Token{}, std::move(*data));
}

std::int64_t WFMListCursor::getCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int64_t>(data_.size());
}

bool WFMListCursor::hasNextLocked() const { return !data_.empty() && index_ < data_.size() - 1; }

bool WFMListCursor::hasNext() {
    std::lock_guard lock(mutex_);
    return hasNextLocked();
}

bool WFMListCursor::moveToNext() {
    std::lock_guard lock(mutex_);
    if (!hasNextLocked()) return false;
    ++index_;
    return true;
}

bool WFMListCursor::moveToPrevious() {
    std::lock_guard lock(mutex_);
    if (data_.empty() || index_ == 0) return false;
    --index_;
    return true;
}

bool WFMListCursor::moveToFirst() {
    std::lock_guard lock(mutex_);
    if (data_.empty()) return false;
    index_ = 0;
    return true;
}

bool WFMListCursor::moveToLast() {
    std::lock_guard lock(mutex_);
    if (data_.empty()) return false;
    index_ = data_.size() - 1;
    return true;
}

std::optional<plat::Dictionary> WFMListCursor::toMap() {
    std::lock_guard lock(mutex_);
    if (data_.empty()) return std::nullopt;
    return data_[index_].asDictionary();
}

plat::Value WFMListCursor::getString(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (data_.empty()) return {};
    return data_[index_][key];
}

double WFMListCursor::getFloat(const std::string& key) { return wfmFloatValue(getString(key)); }

std::int64_t WFMListCursor::getInt(const std::string& key) { return wfmIntegerValue(getString(key)); }

std::int64_t WFMListCursor::getLong(const std::string& key) { return wfmIntegerValue(getString(key)); }

void WFMListCursor::close() {
    std::lock_guard lock(mutex_);
    data_.clear();
    index_ = 0;
}

std::uint64_t WFMListCursor::index() {
    std::lock_guard lock(mutex_);
    return index_;
}
