#pragma once
// Uploads of one user: a local file or a block of data goes into a folder of
// the content service. The quick upload by MD5 comes first (nothing is sent
// when the service already holds the content); a refusal other than a session
// or token failure falls back to the full upload, in resumable chunks for
// content of 1 MiB or more. Attempts that fail on the session (with a refresh
// block: the next attempt carries the refreshed session) or on the user's
// token are made again, up to `maxRetryTimes` more times; any other failure
// ends the upload at once. An upload that needed retries or finally failed
// leaves a transfer report in the content service's log.
//
// Files are streamed: the digest is read in blocks and the upload reads each
// chunk from disk while it is sent, so memory stays small whatever the size.
//
// Calls are synchronous and block the calling thread for the whole upload,
// refresh included: run them off the main thread. Thread safe: the settings
// are atomic and calls keep no state between them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Object.h"

class CommonUploaderManager : public plat::Object {
public:
    /// (current session, the error) -> the new session.
    using SessionRefreshBlock = std::function<std::string(const std::string&, const plat::Error&)>;
    using UploadProgressBlock = CSDentryUpload::ProgressBlock;

    static constexpr std::int64_t kDefaultMaxRetryTimes = 5;
    static constexpr std::uint64_t kChunkUnit = 1024 * 1024;

    std::string className() const override { return "CommonUploaderManager"; }

    static std::shared_ptr<CommonUploaderManager> initWithUserId(std::uint64_t userId);

    /// The upload: quick by `md5` (computed from the file or data when absent),
    /// else the full upload of `localData` or else the file at `localPath`.
    /// Nothing to upload (no MD5, path or data): null without an error.
    std::shared_ptr<CSDentry> uploadWithSession(
        const std::string& session, const std::string& parentId, const std::string& parentPath, const std::string& name,
        const std::string& otherName, std::uint32_t scope, const std::optional<std::string>& md5,
        std::uint32_t expireDays, const std::optional<std::string>& localPath, const plat::Data* localData,
        const std::shared_ptr<CSExtendUploadData>& extendUploadData, const SessionRefreshBlock& sessionRefreshBlock,
        const UploadProgressBlock& uploadProgressBlock, plat::Error* error);
    /// The same without an MD5 and with expiry 0.
    std::shared_ptr<CSDentry> uploadWithSession(const std::string& session, const std::string& parentId,
                                                const std::string& parentPath,
                                                const std::optional<std::string>& localPath,
                                                const plat::Data* localData, const std::string& name,
                                                const std::string& otherName, std::uint32_t scope,
                                                const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                                const SessionRefreshBlock& sessionRefreshBlock,
                                                const UploadProgressBlock& uploadProgressBlock, plat::Error* error);
    /// A pure quick upload: nothing to fall back on.
    std::shared_ptr<CSDentry> quickUploadWithMd5(const std::string& md5, const std::string& session,
                                                 const std::string& parentId, const std::string& parentPath,
                                                 const std::string& name, const std::string& otherName,
                                                 std::uint32_t scope, std::uint32_t expireDays,
                                                 const SessionRefreshBlock& sessionRefreshBlock, plat::Error* error);

    /// Whether a quick-upload failure is answered by the full upload: an error
    /// that is neither a session nor a token error (CFTErrorHelper).
    static bool isTryQuickUploadError(const std::optional<plat::Error>& error);

    /// With a try count above 0, sends a transfer report (count, failing URL,
    /// error; the reporter adds the current user).
    void uploadErrorWithTryTimes(std::int64_t tryTimes, const std::optional<plat::Error>& preError,
                                 const std::optional<plat::Error>& currentError) const;

    std::int64_t maxRetryTimes() const { return maxRetryTimes_.load(); }
    void setMaxRetryTimes(std::int64_t times) { maxRetryTimes_.store(times); }
    std::uint64_t currentUserId() const { return currentUserId_; }

    explicit CommonUploaderManager(std::uint64_t userId) : currentUserId_(userId) {}

private:
    std::atomic<std::int64_t> maxRetryTimes_{kDefaultMaxRetryTimes};
    const std::uint64_t currentUserId_;
};
