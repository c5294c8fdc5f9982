#pragma once
// One stored file or folder of the content service ("dentry") with its
// stored content, its JSON form, and the checked fronts of the entry
// operations that forward to the manager's services.
//
// Operations are synchronous: they block the caller for the exchange (call
// them off the main thread) and report failure through the error
// out-parameter: the parameter error for bad arguments (nothing sent), the
// data layer's error for a refused request.
//
// Thread safety: a value object used by one thread at a time; the fronts
// keep no state of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContentServiceSDK/CSDownloadIdentity.h"
#include "ContentServiceSDK/CSInode.h"
#include "ContentServiceSDK/CSUploadParams.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CSPackProcessModel : public plat::Object {
public:
    std::string className() const override { return "CSPackProcessModel"; }
    double process = 0;
    std::string message;
};

class CSDentry : public plat::Object {
public:
    using List = std::vector<std::shared_ptr<CSDentry>>;

    std::string className() const override { return "CSDentry"; }

    /// An entry from the service's JSON; null (and the parameter error) when
    /// `json` is not an object.
    static std::shared_ptr<CSDentry> initWithDictionary(const plat::Value& json, plat::Error* error);
    /// The answer mapped by the three-way rule: an array to entries, an object
    /// with "items" to entries of its items, any other object to one entry.
    static List entriesFromAnswer(const plat::Value& answer);
    /// The fields under their JSON keys ("type" as a number when it is one).
    plat::Dictionary JSONDictionary() const;

    /// Created empty on first read; the same dictionary on every later read.
    plat::Dictionary& downloadOperations();

    // Instance fronts (use the receiver's fields) -------------------------------
    std::shared_ptr<CSDentry> create(const std::string& session, std::uint64_t capacity, std::uint32_t expireDays,
                                     plat::Error* error) const;
    std::shared_ptr<CSDentry> edit(const std::string& session, plat::Error* error) const;
    plat::Value asynPack(const std::string& session, bool rename, const plat::Value& dentryIds,
                         const plat::Value& paths, const std::string& filePath, std::uint32_t expireDays,
                         plat::Error* error) const;
    std::shared_ptr<CSDentry> pack(const std::string& session, bool rename, const plat::Value& dentryIds,
                                   const plat::Value& paths, const std::string& filePath, std::uint32_t expireDays,
                                   plat::Error* error) const;
    std::shared_ptr<CSPackProcessModel> packProcess(const std::string& session, const std::string& dentryId,
                                                    const std::string& path, plat::Error* error) const;

    // Class fronts --------------------------------------------------------------
    static plat::Value getCapacity(const std::string& session, const std::string& dentryId, plat::Error* error);
    static std::shared_ptr<CSDentry> get(const std::string& session, const std::string& dentryId, plat::Error* error);
    static List multiGet(const std::string& session, const std::string& orderby, const plat::Value& dentryIds,
                         const plat::Value& paths, plat::Error* error);
    static List multiGet(const std::string& session, const std::string& orderby, const plat::Value& dentryIds,
                         const plat::Value& paths, bool exception, plat::Error* error);
    static List list(const std::string& session, const std::string& dentryId, const std::string& path,
                     const std::string& filter, const std::string& orderby, std::uint32_t limit, plat::Error* error);
    static List searchPath(const std::string& path, const std::string& parentId, const std::string& name,
                           const std::string& filter, const std::string& orderby, std::uint64_t limit,
                           const std::string& session, const std::string& serviceName, plat::Error* outError);
    static void move(const std::string& session, const std::string& dentryId, const std::string& dstDentryId,
                     plat::Error* error);
    static void multiMove(const std::string& session, const std::string& parentId, const std::string& dstDentryId,
                          const plat::Value& dentryIds, plat::Error* error);
    static void addHits(const std::string& dentryId, std::uint64_t hits, plat::Error* error);
    static void addMultiHits(const plat::Value& dentryIds, const plat::Value& hits, plat::Error* error);
    static void deleteWithSession(const std::string& session, const std::string& dentryId, plat::Error* error);
    static void multiDelete(const std::string& session, const std::string& parentId, const plat::Value& dentryIds,
                            plat::Error* error);
    static void share(const std::string& session, const std::string& dentryId, const std::string& password,
                      plat::Error* error);
    static void unShare(const std::string& session, const std::string& dentryId, plat::Error* error);
    static std::shared_ptr<CSDentry> getShare(const std::string& dentryId, plat::Error* error);
    static plat::Value checkPassword(const std::string& password, const std::string& dentryId, plat::Error* error);

    // Downloads (CSDentry+Download.cpp) ------------------------------------------
    // The walk along the download hosts is CSDownloadWalk's, shared with
    // CSDownLoad. A session given at all (even empty) chooses the private host
    // list; refused arguments give the parameter error through `callBack` at once.

    /// (success, error): called once, where the download operation delivers
    /// its completion (the main queue).
    using DownloadResult = std::function<void(bool, const std::optional<plat::Error>&)>;
    /// (bytes just read, bytes read so far, bytes expected).
    using PlainProgress = std::function<void(std::uint64_t, std::int64_t, std::int64_t)>;

    /// The download address of a file: the download base, "download" and the
    /// query (dentryId or path, size when not 0, session when not empty);
    /// none when both id and path are empty.
    static std::optional<std::string> getDownURLWithSession(const std::optional<std::string>& session,
                                                            const std::string& dentryId, const std::string& path,
                                                            std::int64_t size);
    /// Download base, "static", the path; query size and session. None for an empty path.
    static std::optional<std::string> getResourceURLWithSession(const std::optional<std::string>& session,
                                                                const std::string& path, std::int64_t size);
    /// API base, "realUrl"; query dentryId or path, size, session, ext (a text) when not empty.
    static std::optional<std::string> getRealURLWithSession(const std::optional<std::string>& session,
                                                            const std::string& dentryId, const std::string& path,
                                                            std::int64_t size, const std::string& ext);
    /// The stored download host list ("private" for a session, else "public");
    /// none when no lists are stored. The other arguments are not used.
    static std::optional<plat::Value> getDownURLsWithSession(const std::optional<std::string>& session,
                                                             const std::string& dentryId, const std::string& path,
                                                             std::int64_t size);
    static std::string getExtStringFromType(std::int64_t type);

    /// Plain downloads: once, to the download base, non-resumable.
    static std::shared_ptr<MUPDownloadRequestOperation> download(const std::optional<std::string>& session,
                                                                 const std::string& localURI,
                                                                 const std::string& dentryId, const std::string& path,
                                                                 std::int64_t size, PlainProgress progress,
                                                                 DownloadResult callBack);
    static void download(const std::optional<std::string>& session, const std::string& localURI,
                         const std::string& dentryId, const std::string& path, std::int64_t size,
                         DownloadResult callBack);
    static void download(const std::optional<std::string>& session, const std::string& localURI,
                         const std::string& dentryId, const std::string& path, std::int64_t size, std::int64_t ext,
                         DownloadResult callBack);
    /// A static resource: download base, [session,] "static", the path.
    static void resource(const std::optional<std::string>& session, const std::string& localURI,
                         const std::string& path, std::int64_t size, DownloadResult callBack);
    static void resource(const std::optional<std::string>& session, const std::string& localURI,
                         const std::string& path, std::int64_t size, std::int64_t ext, DownloadResult callBack);

    /// A resumable download of a full address under `fileIdentifier`; started
    /// when asked. Null (and the parameter error to `callBack`) for an empty
    /// address or local path.
    static std::shared_ptr<MUPDownloadRequestOperation> download(const std::string& url, const std::string& localURI,
                                                                 const std::optional<std::string>& fileIdentifier,
                                                                 bool shouldAutoStart,
                                                                 MUPDownloadRequestOperation::ProgressBlock progress,
                                                                 DownloadResult callBack);

    /// File downloads (resumable, empty "Authorization", direct mode or the
    /// host list); the host table is fetched first when none is stored, so call
    /// them off the main thread. `fileSize` is not sent by the file form.
    static void downloadFile(const std::string& dentryId, const std::string& path, const std::string& localPath,
                             std::int64_t size, bool attachment, const std::string& name, std::int64_t ext,
                             const std::optional<std::string>& session, const std::optional<std::string>& serviceName,
                             std::int64_t fileSize, std::int64_t direct, PlainProgress progress,
                             DownloadResult callBack);
    static void downloadResource(const std::string& path, const std::string& localPath, std::int64_t size,
                                 bool attachment, const std::string& name, const std::string& serviceName,
                                 std::int64_t ext, const std::optional<std::string>& session,
                                 const std::string& fileSize, std::int64_t direct, PlainProgress progress,
                                 DownloadResult callBack);
    static void resource(const std::string& path, const std::string& localURI, bool attachment, const std::string& name,
                         const std::string& serviceName, std::int64_t ext, std::int64_t size,
                         const std::optional<std::string>& session, const std::string& fileSize, std::int64_t direct,
                         PlainProgress progress, DownloadResult callBack);
    /// One file-download attempt with a ready query.
    static void downloadFile(const plat::Dictionary& query, const std::string& localPath, const std::string& path,
                             std::int32_t index, bool isStatic, std::int64_t direct,
                             const std::optional<std::string>& session, const std::optional<std::string>& serviceName,
                             PlainProgress progress, DownloadResult callBack);

    /// The fail-over download of this entry (non-resumable, plain progress).
    std::shared_ptr<CSDownloadIdentity> failoverDownload(const std::optional<std::string>& session,
                                                         const std::string& localURI, const std::string& path,
                                                         std::int64_t size, PlainProgress progress,
                                                         DownloadResult callBack) const;
    /// Its attempt at host `index` driven through `operation`.
    std::shared_ptr<CSDownloadIdentity> download(const std::optional<std::string>& session, const std::string& localURI,
                                                 const std::string& path, std::int64_t size, std::uint64_t index,
                                                 const std::shared_ptr<CSDownloadIdentity>& operation,
                                                 PlainProgress progress, DownloadResult callBack) const;
    /// The resumable fail-over download of this entry under a file identifier:
    /// host 0 first, the next host after each failure, until one succeeds, the
    /// hosts run out or the handle is cancelled.
    std::shared_ptr<CSDownloadIdentity> failoverDownload(
        const std::optional<std::string>& session, const std::string& localURI, const std::string& path,
        std::int64_t size, const std::optional<std::string>& fileIdentifier, bool shouldAutoStart,
        MUPDownloadRequestOperation::ProgressBlock progress, DownloadResult callBack) const;
    /// One attempt at host `index` driven through `operation`.
    std::shared_ptr<CSDownloadIdentity> failoverDownload(
        const std::optional<std::string>& session, const std::string& localURI, const std::string& path,
        std::int64_t size, const std::optional<std::string>& fileIdentifier, bool shouldAutoStart, std::uint64_t index,
        const std::shared_ptr<CSDownloadIdentity>& operation, MUPDownloadRequestOperation::ProgressBlock progress,
        DownloadResult callBack) const;

    // Fields ---------------------------------------------------------------------
    std::string dentryId;   ///< "dentry_id"
    std::string serviceId;  ///< "service_id"
    std::string parentId;   ///< "parent_id"
    std::string path;       ///< "path"
    std::string type;       ///< "type" (a JSON number read as its decimal text)
    bool typeIsNumber = false;
    std::string inodeId;      ///< "inode_id"
    std::string name;         ///< "name"
    std::string otherName;    ///< "other_name"
    plat::Value info;         ///< "info" (dictionary or Nil)
    std::uint32_t scope = 0;  ///< "scope"
    std::uint64_t uid = 0;
    std::uint32_t hits = 0;
    std::uint64_t createAt = 0;
    std::uint64_t updateAt = 0;
    std::uint64_t expireAt = 0;
    std::uint32_t flag = 0;
    std::shared_ptr<CSInode> inode;                ///< "inode"
    std::shared_ptr<CSUploadParams> uploadParams;  ///< "upload_params"

    // Run-time state, never in JSON.
    bool uploadSuccess = false;
    bool opercationAllCancel = false;
    bool isOperationCancel() const { return opercationAllCancel; }

private:
    std::unique_ptr<plat::Dictionary> downloadOperations_;
};
