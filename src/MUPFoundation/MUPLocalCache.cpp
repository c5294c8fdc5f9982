#include "MUPFoundation/MUPLocalCache.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MUPFoundation/MUPCacheContent.h"
#include "plat/Clock.h"
#include "plat/Digest.h"
#include "plat/Format.h"
#include "plat/PropertyList.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

void clearError(plat::Error* error) {
    if (error) *error = plat::Error();
}

bool fail(plat::Error* error, plat::Error value) {
    if (error) *error = std::move(value);
    return false;
}

bool isEntryFileName(const std::string& name) {
    const std::string extension = MUPLocalCache::kFileExtension;
    if (name.size() != 32 + extension.size() || name.compare(32, extension.size(), extension) != 0) return false;
    return name.find_first_not_of("0123456789abcdef") == 32;
}

}  // namespace

MUPLocalCache::MUPLocalCache(const std::optional<std::string>& nameSpace, const std::optional<std::string>& rootPath)
    : MUPBaseCache(nameSpace),
      diskCachePath_(rootPath ? *rootPath
                              : (fs::path(plat::Sandbox::cachesDirectory()) /
                                 plat::format("%@.%@", "mup.foundation.LocalCache",
                                              nameSpace ? plat::Value(*nameSpace) : plat::Value()))
                                    .string()) {}

std::shared_ptr<MUPLocalCache> MUPLocalCache::initWithNamespace(const std::optional<std::string>& nameSpace,
                                                                const std::optional<std::string>& rootPath) {
    return make<MUPLocalCache>(nameSpace, rootPath);
}

std::vector<std::string> MUPLocalCache::customPaths() const {
    std::lock_guard lock(pathsMutex_);
    return customPaths_;
}

void MUPLocalCache::addReadOnlyCachePath(const std::string& path) {
    if (path.empty()) return;
    std::lock_guard lock(pathsMutex_);
    if (std::find(customPaths_.begin(), customPaths_.end(), path) == customPaths_.end()) customPaths_.push_back(path);
}

std::string MUPLocalCache::fileNameForKey(const std::string& key) {
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, key) + kFileExtension;
}

std::shared_ptr<MUPCacheContent> MUPLocalCache::readEntry(const std::string& path, bool dropExpired,
                                                          plat::Error* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto archive = plat::PropertyList::read(bytes);
    auto entry = archive ? MUPCacheContent::decode(*archive) : nullptr;
    if (!entry) {
        fail(error, plat::Error::make(kErrorDomain, 1, "The cache file cannot be read."));
        return nullptr;
    }
    if (entry->isExpired()) {
        if (dropExpired) {
            std::error_code ec;
            fs::remove(path, ec);
        }
        return nullptr;
    }
    return entry;
}

bool MUPLocalCache::writeEntry(const std::string& key, const std::shared_ptr<MUPCacheContent>& entry,
                               plat::Error* error) {
    auto xml = plat::PropertyList::writeXML(plat::Value(entry->encode()));
    if (!xml) return fail(error, xml.error());
    std::error_code ec;
    fs::create_directories(diskCachePath_, ec);
    const fs::path target = fs::path(diskCachePath_) / fileNameForKey(key);
    const fs::path temporary = target.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << *xml;
        if (!out.flush()) {
            fs::remove(temporary, ec);
            return fail(error, plat::Error::posix(errno ? errno : EIO, "write", temporary.string()));
        }
    }
    // The time of writing on the platform clock, for trimToDate().
    const auto written = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(plat::Clock::now()));
    fs::last_write_time(temporary, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(written)),
                        ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return fail(error, plat::Error::posix(ec.value(), "rename", target.string()));
    }
    clearError(error);
    return true;
}

bool MUPLocalCache::hasObjectForKey(const std::string& key) {
    plat::Error ignored;
    return !objectForKey(key, &ignored).isNil();
}

plat::Value MUPLocalCache::objectForKey(const std::string& key, plat::Error* error) {
    return ioQueue()->syncResult([&]() -> plat::Value {
        const std::string name = fileNameForKey(key);
        if (auto entry = readEntry((fs::path(diskCachePath_) / name).string(), true, error)) return entry->object();
        for (const auto& folder : customPaths()) {
            if (auto entry = readEntry((fs::path(folder) / name).string(), false, error)) return entry->object();
        }
        return {};
    });
}

bool MUPLocalCache::setObject(const plat::Value& object, const std::string& key, plat::Error* error) {
    auto entry = MUPCacheContentOf(object);
    return ioQueue()->syncResult([&] { return writeEntry(key, entry, error); });
}

bool MUPLocalCache::setObjectExpiresIn(const plat::Value& object, const std::string& key, double seconds,
                                       plat::Error* error) {
    return setObjectExpires(object, key, plat::Date::now().dateByAddingTimeInterval(seconds), error);
}

bool MUPLocalCache::setObjectExpires(const plat::Value& object, const std::string& key, plat::Date expires,
                                     plat::Error* error) {
    auto entry = MUPCacheContentOf(object)->copy();
    entry->setExpires(expires);
    return ioQueue()->syncResult([&] { return writeEntry(key, entry, error); });
}

bool MUPLocalCache::removeObjectForKey(const std::string& key, plat::Error* error) {
    return ioQueue()->syncResult([&] {
        std::error_code ec;
        fs::remove(fs::path(diskCachePath_) / fileNameForKey(key), ec);
        if (ec) return fail(error, plat::Error::posix(ec.value(), "remove", diskCachePath_));
        clearError(error);
        return true;
    });
}

bool MUPLocalCache::forEachEntryFile(const std::function<bool(const std::string& path)>& visit, plat::Error* error) {
    std::error_code ec;
    if (!fs::exists(diskCachePath_, ec)) {
        clearError(error);
        return true;
    }
    fs::directory_iterator it(diskCachePath_, ec);
    if (ec) return fail(error, plat::Error::posix(ec.value(), "list", diskCachePath_));
    bool ok = true;
    for (const auto& item : it) {
        if (!item.is_regular_file(ec) || !isEntryFileName(item.path().filename().string())) continue;
        ok = visit(item.path().string()) && ok;
    }
    if (ok) clearError(error);
    return ok;
}

bool MUPLocalCache::removeAllObjectsWithError(plat::Error* error) {
    return ioQueue()->syncResult([&] {
        return forEachEntryFile(
            [&](const std::string& path) {
                std::error_code ec;
                fs::remove(path, ec);
                return !ec || fail(error, plat::Error::posix(ec.value(), "remove", path));
            },
            error);
    });
}

bool MUPLocalCache::removeExpiredObjectsWithError(plat::Error* error) {
    return ioQueue()->syncResult([&] {
        return forEachEntryFile(
            [&](const std::string& path) {
                plat::Error ignored;
                readEntry(path, true, &ignored);
                return true;
            },
            error);
    });
}

void MUPLocalCache::trimToDate(plat::Date date, plat::Error* error) {
    ioQueue()->sync([&] {
        forEachEntryFile(
            [&](const std::string& path) {
                std::error_code ec;
                const auto written = fs::last_write_time(path, ec);
                if (ec) return true;
                const auto seconds =
                    std::chrono::duration<double>(std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
                if (seconds < date.timeIntervalSince1970()) fs::remove(path, ec);
                return true;
            },
            error);
    });
}
