#pragma once
// One multipart request of an upload: the form fields as text parts and the
// content (or a range of it) as the file part "file" named after the entry
// ("fileName" without a name) and typed by its inode ("image/jpeg" without a
// type), sent on a new foundation HTTP manager that carries the data layer's
// "Accept-Language" header and converts failures to the data layer's error.
//
// Stateless; safe from any thread. The synchronous form blocks its caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSExceptionModel.h"
#include "ContentServiceSDK/CSUploadContent.h"
#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "plat/Error.h"
#include "plat/Value.h"

class CSUploadRequest {
public:
    CSUploadRequest() = delete;

    /// The end of one request.
    struct Exchange {
        std::shared_ptr<MUPHTTPRequestOperation> operation;
        std::optional<plat::Error> error;  ///< transport error or the converted HTTP error
        int status = 0;
    };
    /// What an upload step gives: the entry, or the error that stopped it (both
    /// empty for an answer that is neither, such as a status other than 200).
    struct Outcome {
        std::shared_ptr<CSDentry> entry;
        std::optional<plat::Error> error;
    };

    /// "<upload host 0>/upload?session=<session>".
    static std::string uploadAddress(const std::string& session);

    /// Sends the request and waits for its end.
    static Exchange send(const std::string& url, const plat::Dictionary& fields, const CSDentry& entry,
                         const CSUploadContent& content, const MUPProgressBlock& progress);
    /// Queues the request; `done` runs once on the main queue with its end.
    /// Null (and `done` not called) when the file part cannot be opened: the
    /// error is then in `error`.
    static std::shared_ptr<MUPHTTPRequestOperation> start(const std::string& url, const plat::Dictionary& fields,
                                                          const CSDentry& entry, const CSUploadContent& content,
                                                          const MUPProgressBlock& progress,
                                                          std::function<void(const Exchange&)> done,
                                                          plat::Error* error);

    /// The answer of a finished request as a new entry.
    static Outcome entryFromAnswer(const Exchange& exchange);

    /// Writes the record of attempt `index` with `status` ("failed" or
    /// "success") to the exception log.
    static void record(const Exchange& exchange, const plat::Dictionary& fields, std::uint64_t index,
                       const std::string& status, const std::string& session,
                       const std::optional<std::string>& serviceName, const std::shared_ptr<CSExceptionModel>& model);
};
