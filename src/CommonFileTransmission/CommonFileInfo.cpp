#include "CommonFileTransmission/CommonFileInfo.h"

#include <functional>

#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Format.h"
#include "plat/Sandbox.h"

std::string CommonFileInfo::description() const {
    return plat::format("dbDentryId:%@ localPath:%@ downloadState:%@ downloadProgress:%@", dbDentryId, localPath,
                        std::to_string(downloadState_), plat::Value(downloadProgress()));
}

void CommonFileInfo::setDownloadState(std::uint64_t state) {
    downloadState_ = state;
    switch (state) {
        case CommonFileDownloadStateNone:
            totalBytesRead = totalBytesExpectedToRead = bytesRead = 0;
            error.reset();
            localPath.clear();
            break;
        case CommonFileDownloadStateDownloading:
        case CommonFileDownloadStatePaused:
            error.reset();
            localPath.clear();
            break;
        case CommonFileDownloadStateDownloaded: error.reset(); break;
        case CommonFileDownloadStateFailed: localPath.clear(); break;
        default: break;
    }
}

double CommonFileInfo::downloadProgress() const {
    switch (downloadState_) {
        case CommonFileDownloadStateDownloading:
        case CommonFileDownloadStateFailed:
        case CommonFileDownloadStatePaused:
            if (totalBytesRead != 0 && totalBytesExpectedToRead != 0) {
                return static_cast<double>(totalBytesRead) / static_cast<double>(totalBytesExpectedToRead);
            }
            return 0;
        case CommonFileDownloadStateDownloaded: return 1.0;
        default: return 0;
    }
}

bool CommonFileInfo::isEqual(const CommonFileInfo& other) const {
    if (&other == this) return true;
    return other.className() == className() && other.dbDentryId == dbDentryId;
}

std::size_t CommonFileInfo::hash() const { return std::hash<std::string>{}(dbDentryId); }

bool CommonFileInfo::checkDownloadedState() {
    if (downloadState_ == CommonFileDownloadStateDownloaded &&
        (localPath.empty() || !plat::FileManager::exists(localPath))) {
        setDownloadState(CommonFileDownloadStateNone);
        return true;
    }
    return false;
}

void CommonFileInfo::mergeWithCommonFileInfo(const std::shared_ptr<CommonFileInfo>& other) {
    if (!other) return;
    setDownloadState(other->downloadState_);
    bytesRead = other->bytesRead;
    totalBytesRead = other->totalBytesRead;
    totalBytesExpectedToRead = other->totalBytesExpectedToRead;
    error = other->error;
    if (md5.empty() && !other->md5.empty()) md5 = other->md5;
    if (localPath.empty() && !other->localPath.empty()) localPath = other->localPath;
}

CommonFileInfoDbPathInfo CommonFileInfo::getDbPathInfo() const {
    CommonFileInfoDbPathInfo info;
    if (!localPath.empty()) {
        for (std::int64_t type = 1; type <= 3; ++type) {
            const std::string base = getHomeDirForDbPathType(type);
            if (!base.empty() && localPath.compare(0, base.size(), base) == 0) {
                info.dbPathType = type;
                info.dbPath = localPath.substr(base.size());
                return info;
            }
        }
    }
    if (!localPath.empty()) info.dbPath = localPath;
    return info;
}

std::string CommonFileInfo::getLocalPathForDbPath(const std::optional<std::string>& dbPath, std::int64_t dbPathType) {
    if (!dbPath || dbPath->empty()) return {};
    const std::string base = getHomeDirForDbPathType(dbPathType);
    if (base.empty()) return *dbPath;
    std::string component = *dbPath;
    while (!component.empty() && component.front() == '/') component.erase(component.begin());
    return base + component;
}

std::string CommonFileInfo::getHomeDirForDbPathType(std::int64_t dbPathType) {
    std::string base;
    switch (dbPathType) {
        case 1: base = plat::Sandbox::documentsDirectory(); break;
        case 2: base = plat::Sandbox::cachesDirectory(); break;
        case 3: base = plat::Sandbox::temporaryDirectory(); break;
        default: return {};
    }
    if (!base.empty() && base.back() != '/') base += '/';
    return base;
}

std::string CommonFileInfo::getDbDentryIdForDentryId(const std::string& dentryId, std::int64_t size) {
    if (size == 0) return dentryId;
    return plat::format("%@_%@", dentryId, std::to_string(size));
}

std::string CommonFileInfo::getDbDentryIdForUrl(const std::string& url) {
    return plat::format("%@_%@", plat::Digest::hexString(plat::DigestAlgorithm::SHA1, url),
                        plat::Digest::hexString(plat::DigestAlgorithm::MD5, url));
}

std::string CommonFileInfo::tmpFileNameForKey(const std::string& key) {
    bool plain = !key.empty() && key.size() <= 200 && key != "." && key != "..";
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            plain = false;
            break;
        }
    }
    return plain ? key : plat::Digest::hexString(plat::DigestAlgorithm::MD5, key);
}
