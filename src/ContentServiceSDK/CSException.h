#pragma once
// The shared recorder of failed (and retried) content-service exchanges: it
// builds the one-line JSON record of an exchange and counts the records.
//
// Records are uploaded later, so they never hold secrets in clear: the
// values of "Authorization" and the other secret header fields, the
// "session" key and session= query values are masked, the request body is
// written as null, and the whole text passes the logging facade's redaction.
// The record keys stay, so readers of the log still parse it.
//
// "network" is the HTTP client's reachability status text at the moment the
// record is built.
//
// The count of records since the last successful log upload asks for an
// upload pass from the 50th record on (CSExceptionLogUploader bounds how
// often such requests really queue a pass).
//
// Making the shared recorder starts the log upload schedule
// (CSExceptionLogSchedule) on the main thread. Both that start and the
// count's requests can be switched off (test programs that drive uploads
// themselves).
//
// Thread safety: records may be built on any thread; the count is atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ContentServiceSDK/CSExceptionModel.h"
#include "plat/DispatchQueue.h"
#include "plat/Error.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Object.h"
#include "plat/URLRequest.h"
#include "plat/Value.h"

class CSException : public plat::Object {
public:
    static constexpr const char* kQueueLabel = "uploadexceptionLog_queue";
    /// A record that brings the count above this asks for an upload pass.
    static constexpr std::uint64_t kUploadThreshold = 49;

    std::string className() const override { return "CSException"; }

    static std::shared_ptr<CSException> exceptionManager();

    /// The record text of an exchange (request, response and model may be
    /// absent; request model, response model and parameters do not enter it).
    std::string excptionInfoWithRequest(const plat::URLRequest* request,
                                        const std::shared_ptr<plat::HTTPURLResponse>& response,
                                        const plat::Value& requestModel, const plat::Value& responseModel,
                                        const plat::Value& parameters,
                                        const std::shared_ptr<CSExceptionModel>& exceptionModel,
                                        const std::optional<plat::Error>& error);
    /// Adds 1 to the count; above kUploadThreshold, asks for an upload pass.
    void increaseExceptionCount();
    std::uint64_t exceptionCount() const { return exceptionCount_.load(); }
    void setExceptionCount(std::uint64_t count) { exceptionCount_.store(count); }

    /// The record's parts.
    static plat::Value localWiFiIPAddress();
    static plat::Value requestInfoWithRequest(const plat::URLRequest* request);
    static plat::Value responseInfoWithResponse(const std::shared_ptr<plat::HTTPURLResponse>& response);
    static plat::Value appNameOrAppVersion(const std::string& which);
    static std::string getPlatform();
    static std::uint64_t getElapsedTime(const std::string& requestTime, const std::string& responseTime);

    const std::shared_ptr<plat::DispatchQueue>& queue() const { return queue_; }

    /// Whether the recorder starts uploads by itself (default yes): the
    /// schedule when the shared recorder is made (so set it before first use)
    /// and the count's requests for a pass.
    static void setUploadsAutomatically(bool automatic);

    CSException();

private:
    std::shared_ptr<plat::DispatchQueue> queue_;
    std::atomic<std::uint64_t> exceptionCount_{0};
};

/// Builds the record with the shared recorder, counts it and returns it.
std::string CSRecordException(const plat::URLRequest* request, const std::shared_ptr<plat::HTTPURLResponse>& response,
                              const plat::Value& requestModel, const plat::Value& responseModel,
                              const plat::Value& parameters, const std::optional<plat::Error>& error,
                              const std::shared_ptr<CSExceptionModel>& exceptionModel);

/// Writes a record to the exception log (level and flag 32, context 10001).
void CSWriteExceptionRecord(const std::string& record);
