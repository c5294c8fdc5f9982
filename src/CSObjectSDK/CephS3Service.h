#pragma once
// Sends one upload's steps to an S3-compatible store with the pre-signed
// address, authorisation token and date that the content service hands out:
// a single PUT of a whole file, or the multipart sequence initiate, upload
// part, complete. The client computes no signature: the token goes into the
// "Authorization" header and the date text into "Date".
//
// Upload data (every operation): "uploadUrl", "uploadToken", "uploadDate";
// parts also "dentryId" and, when this object does not know them yet,
// "uploadId" and "objectName"; a completion without an open record also "md5".
//
// Each step is tried up to kMaxAttempts times; an attempt succeeds on status
// 200 without a transport error. Accepted parts are kept in this upload's
// XMLDocument, whose record is the completion body.
//
// One object per upload: two uploads at once never share an upload id,
// object name or part list. Thread safety: the operations block the calling
// thread (never call them on the main thread); the fields are guarded by a
// mutex, so the accessors may be read from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CSObjectSDK/S3UploadParam.h"
#include "CSObjectSDK/XMLDocument.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

class MUPHTTPRequestOperation;

inline constexpr const char* CephS3SDKErrorDomain = "CephS3SDKErrorDomain";

class CephS3Service : public plat::Object {
public:
    static constexpr int kMaxAttempts = 4;
    /// Size of every part but the last, and the largest file sent in one PUT.
    static constexpr std::uint64_t kPartSize = 5 * 1024 * 1024;

    static std::shared_ptr<CephS3Service> init();
    std::string className() const override { return "CephS3Service"; }

    /// Kinds 2 and 3: {"uploadId", "objectName"} (a missing value leaves its
    /// key out); kinds 0 and 1: empty; other kinds nothing.
    std::optional<plat::Dictionary> getTokenParams(std::int32_t kind) const;

    bool putObjectWithUploadData(const plat::Dictionary& uploadData, const plat::Data& fileData, plat::Error* error);
    /// The parsed initiation answer; nothing when the step failed (error set)
    /// or the answer held no "InitiateMultipartUploadResult" (no error).
    std::shared_ptr<S3UploadParam> initialMutipleUpload(const plat::Dictionary& uploadData, plat::Error* error);
    bool mutipleUploadPartWithData(const plat::Dictionary& uploadData, const plat::Data& partData,
                                   const std::string& md5, std::int32_t chunk, plat::Error* error);
    bool compeleteMutipleUploadWithData(const plat::Dictionary& uploadData, plat::Error* error);

    std::optional<std::string> uploadId() const;
    std::optional<std::string> objectName() const;
    /// This upload's record.
    const std::shared_ptr<XMLDocument>& document() const { return document_; }
    /// The HTTP status of the last attempt of the last step (0 when no answer came).
    int lastStatus() const;

    /// Number of parts of a file of `size` bytes (the size divided by
    /// kPartSize, rounded up).
    static std::uint64_t partCount(std::uint64_t size);
    /// An ETag of the store: 32 hexadecimal digits, optionally in double
    /// quotes; answers the digits, or nothing for any other text.
    static std::optional<std::string> acceptedETag(const std::string& header);

    CephS3Service();

private:
    enum class ContentType { Removed, Blank };
    /// Runs the step up to kMaxAttempts times; the successful operation, or
    /// null with the last error in `error`.
    std::shared_ptr<MUPHTTPRequestOperation> send(const std::string& method, const plat::Dictionary& uploadData,
                                                  std::optional<plat::Data> body, ContentType contentType,
                                                  plat::Error* error);

    mutable std::mutex mutex_;
    std::optional<std::string> uploadId_;
    std::optional<std::string> objectName_;
    int lastStatus_ = 0;
    std::shared_ptr<XMLDocument> document_ = XMLDocument::init();
};
