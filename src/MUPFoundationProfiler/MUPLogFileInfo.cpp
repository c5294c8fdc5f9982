#include "MUPFoundationProfiler/MUPLogFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "plat/Clock.h"
#include "plat/ExtendedAttributes.h"

namespace {

plat::Date dateOf(const struct statx_timestamp& t) {
    return plat::Date(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9);
}

std::optional<struct statx> statPath(const std::string& path, unsigned mask) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, mask, &st) != 0) return std::nullopt;
    return st;
}

}  // namespace

MUPLogFileInfo::MUPLogFileInfo(std::string filePath) : filePath_(std::move(filePath)) {}

std::string MUPLogFileInfo::fileName() const { return std::filesystem::path(filePath_).filename().string(); }

std::string MUPLogFileInfo::pathExtension() const {
    auto ext = std::filesystem::path(filePath_).extension().string();
    return ext.empty() ? ext : ext.substr(1);
}

bool MUPLogFileInfo::exists() const { return statPath(filePath_, STATX_TYPE).has_value(); }

std::optional<plat::Date> MUPLogFileInfo::creationDate() const {
    if (creationDate_) return creationDate_;
    auto st = statPath(filePath_, STATX_BTIME | STATX_MTIME);
    if (!st) return std::nullopt;
    creationDate_ = (st->stx_mask & STATX_BTIME) ? dateOf(st->stx_btime) : dateOf(st->stx_mtime);
    return creationDate_;
}

std::optional<plat::Date> MUPLogFileInfo::modificationDate() const {
    auto st = statPath(filePath_, STATX_MTIME);
    if (!st) return std::nullopt;
    return dateOf(st->stx_mtime);
}

std::uint64_t MUPLogFileInfo::fileSize() const {
    auto st = statPath(filePath_, STATX_SIZE);
    return st ? st->stx_size : 0;
}

double MUPLogFileInfo::age() const {
    auto created = creationDate();
    if (!created) return 0;
    return plat::Clock::now() - created->timeIntervalSince1970();
}

bool MUPLogFileInfo::isArchived() const {
    const auto value = plat::ExtendedAttributes::get(filePath_, kArchivedAttributeName);
    return value && *value == plat::Data{'1'};
}

bool MUPLogFileInfo::setIsArchived(bool archived) {
    if (archived) return plat::ExtendedAttributes::set(filePath_, kArchivedAttributeName, plat::Data{'1'}).ok();
    auto removed = plat::ExtendedAttributes::remove(filePath_, kArchivedAttributeName);
    return removed.ok() || removed.error().code() == ENODATA;
}

bool MUPLogFileInfo::renameFile(const std::string& newFileName) {
    if (newFileName == fileName()) return true;
    const auto target = (std::filesystem::path(filePath_).parent_path() / newFileName).string();
    if (std::rename(filePath_.c_str(), target.c_str()) != 0) return false;
    filePath_ = target;
    return true;
}

void MUPLogFileInfo::reset() { creationDate_.reset(); }
