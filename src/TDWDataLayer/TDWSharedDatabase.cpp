#include "TDWDataLayer/TDWSharedDatabase.h"

#include <filesystem>

#include "MUPFoundationProfiler/MUPLog.h"

TDWSharedDatabase::TDWSharedDatabase(PathProvider path, SetUp setUp)
    : path_(std::move(path)), setUp_(std::move(setUp)) {}

std::shared_ptr<MUPSQLiteQueue> TDWSharedDatabase::queue() {
    const std::string path = path_();
    std::lock_guard lock(mutex_);
    if (queue_ && openPath_ == path) return queue_;
    queue_.reset();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    auto opened = MUPSQLiteQueue::open(path);
    if (!opened) {
        MUPLogError("database %@ cannot be opened: %@", path, opened.error().localizedDescription());
        return nullptr;
    }
    if (setUp_) {
        auto ready = (*opened)->inDatabase([&](MUPSQLiteConnection& db) { return setUp_(db); });
        if (!ready) {
            MUPLogError("database %@ cannot be set up: %@", path, ready.error().localizedDescription());
            return nullptr;
        }
    }
    queue_ = std::move(*opened);
    openPath_ = path;
    return queue_;
}

void TDWSharedDatabase::close() {
    std::lock_guard lock(mutex_);
    queue_.reset();
    openPath_.clear();
}
