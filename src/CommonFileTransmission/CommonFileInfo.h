#pragma once
// The transfer record of one download, kept in memory by the download
// manager and stored (in part) in the transfer-state database, with the
// state rules, the merge of a stored record and the path encoding and
// record keys of the database.
//
// Thread safety: a plain record without a lock; the download manager
// changes it on the main thread and on its task queue in turn.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/Object.h"

enum CommonFileDownloadState : std::uint64_t {
    CommonFileDownloadStateNone = 0,
    CommonFileDownloadStateDownloading = 1,
    CommonFileDownloadStateDownloaded = 2,
    CommonFileDownloadStateFailed = 3,
    CommonFileDownloadStatePaused = 4,
};

/// A local path as the database stores it: relative to a base folder.
struct CommonFileInfoDbPathInfo {
    std::int64_t dbPathType = 0;  ///< 0 full path, 1 documents, 2 caches, 3 temporary
    std::optional<std::string> dbPath;
};

class CommonFileInfo : public plat::Object {
public:
    std::string className() const override { return "CommonFileInfo"; }
    std::string description() const override;

    std::string dbDentryId;  ///< the record key
    std::string dentryId;
    std::int64_t size = 0;
    std::string url;
    std::string md5;
    std::string localPath;
    std::uint64_t bytesRead = 0;
    std::uint64_t totalBytesRead = 0;
    std::uint64_t totalBytesExpectedToRead = 0;
    std::optional<plat::Error> error;

    // Private: the temporary file of the download and the caller's target.
    std::string tmpLocalPath;
    std::string targetPath;

    std::uint64_t downloadState() const { return downloadState_; }
    /// Stores the state and clears the fields the new state makes stale.
    void setDownloadState(std::uint64_t state);
    double downloadProgress() const;

    /// Same class and equal keys.
    using plat::Object::isEqual;
    bool isEqual(const CommonFileInfo& other) const;
    std::size_t hash() const override;

    /// A downloaded record whose file is gone goes back to none (YES).
    bool checkDownloadedState();
    /// Takes over the other's state, counts and error, then its MD5 and local
    /// path where this record has none.
    void mergeWithCommonFileInfo(const std::shared_ptr<CommonFileInfo>& other);

    // Database encoding -----------------------------------------------------------
    CommonFileInfoDbPathInfo getDbPathInfo() const;
    static std::string getLocalPathForDbPath(const std::optional<std::string>& dbPath, std::int64_t dbPathType);
    static std::string getHomeDirForDbPathType(std::int64_t dbPathType);
    /// "<id>_<size>", or the id alone for size 0.
    static std::string getDbDentryIdForDentryId(const std::string& dentryId, std::int64_t size);
    /// "<sha1 hex of the URL>_<md5 hex of the URL>".
    static std::string getDbDentryIdForUrl(const std::string& url);

    /// The file name of a key inside the temporary folder: the key itself when
    /// it is made of letters, digits, '_', '-' and '.' only (and is not "." or
    /// ".."), else the MD5 of the key. Keys come from remote messages, so they
    /// never become path text unchecked.
    static std::string tmpFileNameForKey(const std::string& key);

private:
    std::uint64_t downloadState_ = CommonFileDownloadStateNone;
};
