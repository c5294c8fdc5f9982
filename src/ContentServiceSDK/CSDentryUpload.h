#pragma once
// Uploads of a content-service entry: the form fields, one multipart request
// to the API host, one request to upload host 0 with up to three attempts,
// the resumable chunk loop that asks the service which chunks it holds, and
// the quick upload that creates the entry from content the service already
// holds with the same MD5, and the switch that sends the content straight to
// the storage platform instead (see CSDetourUpload).
//
// The receiver describes where the entry goes (`dentryId`, the extra data's
// `filePath`, or `parentId`/`path` with `name`), `otherName`, `scope` and an
// inode with `md5`, `mime` and `size`; it is never changed: the service's
// answer is a new entry.
//
// Files are streamed: digests are read in blocks and every request's file
// part (a whole file or one chunk of it) is read from disk while it is sent,
// so memory stays at a buffer whatever the file size.
//
// A chunk that still fails after its attempts fails the whole upload (its
// error is reported and no later chunk is sent); a later upload of the same
// entry continues after the chunks the service reports.
//
// Every operation is synchronous and blocks its caller until the last
// request has finished: call them off the main thread. Progress blocks run on
// the HTTP client's delivery queue. Stateless apart from the environment's
// upload host list and the exception recorder; safe from any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSExtendUploadData.h"
#include "ContentServiceSDK/CSUploadContent.h"
#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/Value.h"

class CSDentryUpload {
public:
    CSDentryUpload() = delete;

    /// (bytes written now, bytes written so far, bytes of the whole content).
    using ProgressBlock = MUPProgressBlock;

    static constexpr int kMaxAttempts = 3;
    static constexpr const char* kChunkNotFoundCode = "CS/CHUNK_NOT_FOUND";

    // Form fields -----------------------------------------------------------------
    /// The upload form fields, or nullopt with the parameter error. `dataLength`
    /// is the length of the content at hand (0: none), `localFileSize` a size
    /// given instead of the content.
    static std::optional<plat::Dictionary> uploadParamWithData(const CSDentry& entry, std::uint64_t dataLength,
                                                               std::optional<std::uint64_t> localFileSize,
                                                               const std::string& session,
                                                               const std::shared_ptr<CSExtendUploadData>& extend,
                                                               plat::Error* error);

    // One request to the API host ----------------------------------------------------
    static std::shared_ptr<CSDentry> uploadFileData(const CSDentry& entry, const CSUploadContent& content,
                                                    const std::string& session, const plat::Dictionary& paramter,
                                                    const ProgressBlock& progress, plat::Error* error);
    static std::shared_ptr<CSDentry> uploadWithData(const CSDentry& entry, const plat::Data& data,
                                                    const std::shared_ptr<CSExtendUploadData>& extend,
                                                    const std::string& session, const ProgressBlock& progress,
                                                    plat::Error* error);
    /// The same over any content (a file is streamed).
    static std::shared_ptr<CSDentry> uploadContent(const CSDentry& entry, const CSUploadContent& content,
                                                   const std::shared_ptr<CSExtendUploadData>& extend,
                                                   const std::string& session, const ProgressBlock& progress,
                                                   plat::Error* error);
    /// The file at `localPath`, streamed; an empty path gives the parameter error.
    static std::shared_ptr<CSDentry> upload(const CSDentry& entry, const std::string& localPath,
                                            const std::shared_ptr<CSExtendUploadData>& extend,
                                            const std::string& session, const ProgressBlock& progress,
                                            plat::Error* error);

    // Content service or storage platform -------------------------------------------
    /// By direct mode: 0 uploads `data` as uploadWithData does, without
    /// progress and whatever the service name; 1 sends it straight to the
    /// storage platform of `serviceName` (the detour, without https; see
    /// CSDetourUpload::detour for its checks); any other mode, and null data,
    /// give the parameter error. The progress block is never called.
    static std::shared_ptr<CSDentry> uploadWithData(const CSDentry& entry, const plat::Data* data,
                                                    const std::shared_ptr<CSExtendUploadData>& extend,
                                                    const std::string& session, const ProgressBlock& progress,
                                                    const std::string& serviceName, int direct, plat::Error* error);
    /// The same over the file at `localPath` (mode 0 streams it); an empty
    /// path or a file that cannot be read gives the parameter error.
    static std::shared_ptr<CSDentry> upload(const CSDentry& entry, const std::string& localPath,
                                            const std::shared_ptr<CSExtendUploadData>& extend,
                                            const std::string& session, const ProgressBlock& progress,
                                            const std::string& serviceName, int direct, plat::Error* error);

    // Upload host 0, with attempts and chunks ----------------------------------------------
    /// One request, tried again after a reported error while index + 1 < 3.
    static std::shared_ptr<CSDentry> retryGeneralUploadWithData(const CSDentry& entry, const CSUploadContent& content,
                                                                const plat::Dictionary& parameter,
                                                                const std::string& session, int index,
                                                                const ProgressBlock& progress, plat::Error* error);
    /// Fields holding "size" and "chunks" run the chunk loop; else one request.
    static std::shared_ptr<CSDentry> retryUploadWithData(const CSDentry& entry, const plat::Data& data,
                                                         const std::shared_ptr<CSExtendUploadData>& extend,
                                                         const std::string& session, int index,
                                                         const ProgressBlock& progress, plat::Error* error);
    /// The same over a local file, streamed chunk by chunk.
    static std::shared_ptr<CSDentry> retryUpload(const CSDentry& entry, const std::string& localPath,
                                                 const std::shared_ptr<CSExtendUploadData>& extend,
                                                 const std::string& session, const ProgressBlock& progress,
                                                 plat::Error* error);
    /// The same over any content (what the two above share).
    static std::shared_ptr<CSDentry> retryUploadContent(const CSDentry& entry, const CSUploadContent& content,
                                                        const std::shared_ptr<CSExtendUploadData>& extend,
                                                        const std::string& session, int index,
                                                        const ProgressBlock& progress, plat::Error* error);

    /// The status answer (keys: the chunks the service holds) or Nil.
    static plat::Value uploadStatus(const CSDentry& entry, const std::string& session, std::uint32_t chunks,
                                    plat::Error* error);

    // Quick upload (no content sent) ---------------------------------------------------------
    static std::shared_ptr<CSDentry> quickUploadByMd5(const CSDentry& entry, const std::string& md5,
                                                      const std::string& session, std::uint32_t expireDays,
                                                      plat::Error* error);
    static std::shared_ptr<CSDentry> quickUploadWithData(const CSDentry& entry, const plat::Data& data,
                                                         const std::string& session, std::uint32_t expireDays,
                                                         plat::Error* error);
    /// The digest of the file is read in blocks.
    static std::shared_ptr<CSDentry> quickUpload(const CSDentry& entry, const std::string& localPath,
                                                 const std::string& session, std::uint32_t expireDays,
                                                 plat::Error* error);
};
