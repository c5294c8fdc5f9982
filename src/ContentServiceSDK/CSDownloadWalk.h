#pragma once
// The one walk along the download hosts that every fail-over download of the
// content service runs (CSDownLoad's fail-over, HTTPS and detour downloads
// and the file entry's own fail-over and file downloads), and the pieces the
// plain downloads share with it: the download query, the addresses, the
// extension table and the failure records.
//
// An attempt at index n asks the plan for its address, makes one download
// operation, and on its end:
// - success: when n is above 0, a record with status "success" (so that
//   fail-overs are reported); then the result (yes);
// - failure: a record with status "failed"; then, unless the attempt was
//   cancelled, the next attempt (n + 1) while there is one: in direct mode
//   while n is 2 or less (all on host 0, four attempts at most), otherwise
//   while host n + 1 exists in the host list of the call's kind; else the
//   result (no, the converted error). A cancelled attempt's partial file is
//   deleted.
// The first attempt starts when the plan says so; later ones always start.
// The handle, when the plan has one, always drives the attempt in progress,
// and the download lives as long as its holder keeps the handle; a download
// without a handle (and a plain one) keeps its operation alive until it ends.
//
// Thread safety: attempts run their ends where the download operation
// delivers them (the main queue); a plan is immutable once walked.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDownloadIdentity.h"
#include "ContentServiceSDK/CSExceptionModel.h"
#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "plat/Error.h"
#include "plat/HTTPRequestOperation.h"
#include "plat/Value.h"

namespace CSDownloadWalk {

/// (success, error): called once per download.
using Result = std::function<void(bool, const std::optional<plat::Error>&)>;
/// (bytes just read, bytes read so far, bytes expected).
using Progress = plat::HTTPRequestOperation::Progress;

/// The largest signed 64-bit value: no extension, no "ext" sent.
inline constexpr std::int64_t kNoExt = INT64_MAX;
/// Attempts of a direct-mode download, all on host 0.
inline constexpr std::uint64_t kDirectAttempts = 4;

/// "jpg", "png", "bmp", "jpeg", "gif" for 0 to 4; the empty text otherwise.
std::string extString(std::int64_t type);

/// The download query: "dentryId" when not empty, else "path"; "size" when
/// not 0; "session" when not empty; "ext" when not kNoExt; "version" when not empty.
plat::Dictionary query(const std::optional<std::string>& session, const std::string& dentryId, const std::string& path,
                       std::int64_t size, std::int64_t ext = kNoExt, const std::string& version = {});
/// `host` + "/download" + "?" + the query (no "?" for an empty query).
std::string downloadAddress(const std::string& host, const plat::Dictionary& query);
/// `host` + ["/" session] + "/static/" + the resource path (each segment
/// percent-encoded) + "?" + the query.
std::string staticAddress(const std::string& host, const std::string& session, const std::string& path,
                          const plat::Dictionary& query);
/// `base` + "/" + `segment` + "?" + the query.
std::string address(const std::string& base, const std::string& segment, const plat::Dictionary& query);

/// Attempt n's address: host n of the download hosts of the call's kind with
/// "download" and the query.
std::function<std::optional<std::string>(std::uint64_t)> hostDownloadAddress(const plat::Dictionary& query,
                                                                             bool hasSession);

/// Builds and logs the failure record of one attempt.
void record(const std::shared_ptr<MUPDownloadRequestOperation>& operation, const plat::Dictionary& query,
            const std::optional<plat::Error>& error, const std::shared_ptr<CSExceptionModel>& model);

/// The parameter error, reported through `result` when there is one.
void refuse(const Result& result);

/// When no download host table is stored, fetches one (blocking) and
/// installs it on the shared environment; over https when asked or when the
/// API base is https (never downgrading).
void ensureDownloadHosts(bool https);

struct Plan {
    /// The address of attempt n (query included); none ends the walk with the parameter error.
    std::function<std::optional<std::string>(std::uint64_t index)> address;
    plat::Dictionary query;  ///< the parameters of the records
    std::string localPath;
    std::optional<std::string> fileIdentifier;
    bool resumable = false;
    bool emptyAuthorization = false;                         ///< "Authorization" set to the empty text
    Progress progress;                                       ///< plain progress
    MUPDownloadRequestOperation::ProgressBlock progressive;  ///< or the progressive one
    std::optional<std::string> session;  ///< recorded; a session given at all picks the private hosts
    std::optional<std::string> serviceName;
    bool direct = false;          ///< all attempts on host 0, kDirectAttempts at most; no fail-over
    bool shouldAutoStart = true;  ///< the first attempt starts itself
    bool recordBeforeResult = false;
    const char* tempPathLine = nullptr;  ///< console line with the partial file's path
    const char* deleteFailureLine = "删除失败=%@";
    std::shared_ptr<CSDownloadIdentity> identity;  ///< the handle, when the download has one
    Result result;
};

/// Runs attempt `index` of the plan; the attempt's operation, or null after
/// the parameter error.
std::shared_ptr<MUPDownloadRequestOperation> attempt(const std::shared_ptr<const Plan>& plan, std::uint64_t index);

/// A plain download: one non-resumable attempt at `url`, no walk; a failure
/// reports the converted error first and then leaves a record. Started.
std::shared_ptr<MUPDownloadRequestOperation> plain(const std::string& url, const plat::Dictionary& query,
                                                   const std::string& localPath, Progress progress, Result result);

}  // namespace CSDownloadWalk
