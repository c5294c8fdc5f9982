#pragma once
// The content service's download API: class operations that fetch one stored
// file (by entry id or by path) or one static resource into a local file.
//
// Three families differ in how hard they try:
// - plain downloads go once to the current download base (non-resumable);
// - fail-over downloads walk the download hosts of the call's kind (a session
//   given at all, even empty, picks the "private" list), resumable under a
//   file identifier, driven through a CSDownloadIdentity that survives each
//   change of host;
// - detour downloads go either four times to host 0 (direct = 1) or along the
//   host list, for a file or a static resource, with an empty "Authorization".
// Every failed attempt, and every success after a change of host, leaves a
// failure record in the exception log. The walk is CSDownloadWalk's, shared
// with the file entry's own downloads.
//
// Refused arguments (no local path, neither entry id nor path) give the
// parameter error ("ContentServiceErrorDomain", 0, "参数错误！") through the
// result block at once and send nothing.
//
// Threads: the operations return at once; results and progress arrive where
// the download operation delivers them (the main queue). The HTTPS and detour
// downloads fetch the host table synchronously when none is stored: call
// them off the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDownloadIdentity.h"
#include "ContentServiceSDK/CSDownloadWalk.h"
#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "plat/Value.h"

class CSDownLoad {
public:
    using Progress = CSDownloadWalk::Progress;
    using Result = CSDownloadWalk::Result;
    using Session = std::optional<std::string>;
    static constexpr std::int64_t kNoExt = CSDownloadWalk::kNoExt;

    CSDownLoad() = delete;

    static std::string getExtStringFromType(std::int64_t type);

    // Plain downloads ---------------------------------------------------------------
    static void download(const Session& session, const std::string& localURI, const std::string& dentryId,
                         const std::string& path, std::int64_t size, const std::string& version, Result callBackBlock);
    static void download(const Session& session, const std::string& localURI, const std::string& dentryId,
                         const std::string& path, std::int64_t size, std::int64_t ext, const std::string& version,
                         Result callBackBlock);
    static std::shared_ptr<MUPDownloadRequestOperation> download(const Session& session, const std::string& localURI,
                                                                 const std::string& dentryId, const std::string& path,
                                                                 std::int64_t size, const std::string& version,
                                                                 Progress progress, Result callBackBlock);
    static std::shared_ptr<MUPDownloadRequestOperation> download(const Session& session, const std::string& localURI,
                                                                 const std::string& dentryId, const std::string& path,
                                                                 std::int64_t size, std::int64_t ext,
                                                                 const std::string& version, Progress progress,
                                                                 Result callBackBlock);
    /// A static resource: download base, [session,] "static", the resource path.
    static void resource(const Session& session, const std::string& localURI, const std::string& path,
                         std::int64_t size, const std::string& version, Result callBackBlock);
    static void resource(const Session& session, const std::string& localURI, const std::string& path,
                         std::int64_t size, std::int64_t ext, const std::string& version, Result callBackBlock);

    // Fail-over downloads ---------------------------------------------------------------
    /// Not started: the caller starts the returned identity.
    static std::shared_ptr<CSDownloadIdentity> failoverDownload(const Session& session, const std::string& localURI,
                                                                const std::string& dentryId, const std::string& path,
                                                                std::int64_t size, const std::string& version,
                                                                Progress progress, Result callBackBlock);
    static std::shared_ptr<CSDownloadIdentity> failoverDownload(const Session& session, const std::string& localURI,
                                                                const std::string& dentryId, const std::string& path,
                                                                std::int64_t size, const std::string& version,
                                                                const std::optional<std::string>& fileIdentifier,
                                                                bool shouldAutoStart, Progress progress,
                                                                Result callBackBlock);
    /// The attempt at host `index` driven through `operation`.
    static std::shared_ptr<CSDownloadIdentity> failoverDownload(
        const Session& session, const std::string& localURI, const std::string& dentryId, const std::string& path,
        std::int64_t size, const std::optional<std::string>& fileIdentifier, bool shouldAutoStart,
        const std::string& version, std::uint64_t index, const std::shared_ptr<CSDownloadIdentity>& operation,
        Progress progress, Result callBackBlock);

    // HTTPS downloads (fetch the host table first when none is stored) -------------------
    static std::shared_ptr<CSDownloadIdentity> downloadByHttps(const Session& session, const std::string& localURI,
                                                               const std::string& dentryId, const std::string& path,
                                                               std::int64_t size, const std::string& version,
                                                               const std::optional<std::string>& fileIdentifier,
                                                               bool shouldAutoStart, Progress progress,
                                                               Result callBackBlock);
    static std::shared_ptr<CSDownloadIdentity> download(const Session& session, bool requestByHttps,
                                                        const std::string& localURI, const std::string& dentryId,
                                                        const std::string& path, std::int64_t size,
                                                        const std::string& version,
                                                        const std::optional<std::string>& fileIdentifier,
                                                        bool shouldAutoStart, Progress progress, Result callBackBlock);
    static std::shared_ptr<CSDownloadIdentity> download(const Session& session, bool requestByHttps,
                                                        const std::string& localURI, const std::string& dentryId,
                                                        const std::string& path, std::int64_t size,
                                                        const std::string& version, std::int32_t index,
                                                        const std::shared_ptr<CSDownloadIdentity>& operation,
                                                        const std::optional<std::string>& fileIdentifier,
                                                        bool shouldAutoStart, Progress progress, Result callBackBlock);

    // Detour downloads --------------------------------------------------------------------
    /// `fileSize` is not used.
    static void detourDownloadByHttps(const Session& session, const std::string& dentryId, const std::string& path,
                                      const std::string& localPath, std::int64_t size, bool attachment,
                                      const std::string& name, std::int64_t ext,
                                      const std::optional<std::string>& serviceName, std::int64_t fileSize,
                                      std::int64_t direct, Progress progress, Result callBackBlock);
    static void detourDownloadResourceByHttps(const Session& session, const std::string& dentryId,
                                              const std::string& path, const std::string& localPath, std::int64_t size,
                                              bool attachment, const std::string& name, std::int64_t ext,
                                              const std::optional<std::string>& serviceName, std::int64_t fileSize,
                                              std::int64_t direct, Progress progress, Result callBackBlock);
    /// One detour attempt (index n) with a ready query.
    static void detourDownloadFile(const Session& session, const plat::Dictionary& params, bool requestByHttps,
                                   const std::string& localPath, const std::string& path, std::int32_t index,
                                   bool isStatic, std::int64_t direct, const std::optional<std::string>& serviceName,
                                   Progress progress, Result callBackBlock);
};
