#pragma once
// The detour upload to an S3-compatible store: the content service hands out
// signed upload parameters, the bytes go straight to the store, and the
// content service finally validates the entry.
//
// Content of at most CephS3Service::kPartSize bytes goes in one PUT; larger
// content goes as a multipart upload in parts of kPartSize bytes. Each
// accepted part is kept in an on-device record (named by a digest of the
// store's ids, never by them) in a folder of its own for the session (the
// signed-in user's), the service, the destination and the content: so an
// interrupted upload resumes after its last accepted part only when the same
// user sends the same content to the same place again; any other upload of
// those bytes starts its own. A part the store refuses (after the store
// client's own retries) fails the upload; the record stays for the next
// attempt. A record the store no longer knows (404 on a part) or one without
// an upload id is dropped and the upload starts afresh, once.
//
// Token requests: a synchronous multipart POST without a file part to
// "<upload host 0>/upload?session=...&direct=1" (values percent-encoded) of
// three kinds: start (the source fields), part ("chunkType" 2 with
// "tokenParams" {"uploadId", "objectName", "chunkNum"}) and completion
// ("chunkType" 3 with "tokenParams" {"uploadId", "objectName"}).
//
// One adapter per upload; every step blocks the caller (never call it on
// the main thread). Not shared between threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "ContentServiceSDK/CSUploadParams.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Object.h"
#include "plat/Value.h"

class CephS3Service;

class S3PlatformAdapter : public plat::Object {
public:
    /// Token request kinds.
    enum TokenType : int { kStart = 1, kPart = 2, kComplete = 3 };

    static std::shared_ptr<S3PlatformAdapter> init();
    std::string className() const override { return "S3PlatformAdapter"; }

    /// Runs the whole detour and answers the validated entry, or null with
    /// the failing step's error. Of `extendUploadData` (may be null) only
    /// "infoJson", "metaJson" and "expireDays" are sent.
    std::shared_ptr<CSDentry> detourUploadWithLocalFileData(const plat::Data& content, const CSDentry& dentryParams,
                                                            const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                                            const std::string& session, plat::Error* error,
                                                            const std::string& serviceName = {});

    /// The folder key of an upload's record: the MD5 of the session, the
    /// service, the destination (path or parent, and name) and the content's MD5.
    static std::string recordKey(const std::string& session, const std::string& serviceName,
                                 const plat::Dictionary& source);

    /// The fields that describe the upload to the content service.
    static plat::Dictionary sourceFields(const CSDentry& dentryParams,
                                         const std::shared_ptr<CSExtendUploadData>& extendUploadData,
                                         const plat::Data& content);

    /// The start request: the whole answer as an entry.
    std::shared_ptr<CSDentry> uploadToken(const std::string& session, const plat::Dictionary& params,
                                          plat::Error* error);
    /// A part or completion request: the answer's "upload_params".
    std::shared_ptr<CSUploadParams> detourUpload(int type, const std::string& session,
                                                 const plat::Dictionary& tokenParams,
                                                 const plat::Dictionary& sourceParams, plat::Error* error);
    /// Validates the entry (PUT of the "valid" action).
    std::shared_ptr<CSDentry> updateDentry(const std::string& session, const std::string& path,
                                           const std::string& dentryId, plat::Error* error);

    const std::optional<std::string>& uploadId() const { return uploadId_; }
    const std::optional<std::string>& objectName() const { return objectName_; }

private:
    std::shared_ptr<CSDentry> singlePut(const plat::Data& content, const plat::Dictionary& source,
                                        const std::string& session, plat::Error* error);
    std::shared_ptr<CSDentry> multipart(const plat::Data& content, plat::Dictionary source, const std::string& session,
                                        plat::Error* error);
    /// Sends the parts after `firstIndex`; false on the first refused part.
    bool mutipleUpload(CephS3Service& store, const std::string& session, std::uint64_t firstIndex,
                       const plat::Dictionary& source, const plat::Data& content, const std::string& key,
                       const std::string& dentryId, plat::Error* error);
    bool complete(CephS3Service& store, const std::string& session, const plat::Dictionary& source,
                  const std::string& key, const std::string& dentryId, plat::Error* error);
    plat::Value tokenRequest(const std::string& session, const plat::Dictionary& fields, plat::Error* error);

    std::optional<std::string> uploadId_;
    std::optional<std::string> objectName_;
    std::string serviceName_;
};
