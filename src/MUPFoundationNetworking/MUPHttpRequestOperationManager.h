#pragma once
// The HTTP entry point of the foundation services. Over the platform's
// request-operation manager it adds:
//  - operations per HTTP verb, asynchronous (success and failure callbacks on
//    the main queue) and synchronous (block the caller, answer the finished
//    operation, the error in an out-argument);
//  - the request handle pool's hook before every request;
//  - joining: an asynchronous GET or HEAD with callbacks, for a URL and an
//    answer kind (reader, or REST model class) that a running request already
//    has, is attached to that request instead of being sent again;
//  - one error-mapping callback per manager applied by every operation;
//  - one routine for failed requests: the pool's error hook, the
//    unauthorised notification for status 401, and a debug log record.
//
// Only GET and HEAD calls join; every other call is sent (two POSTs to one
// URL are two requests with their own answers), and a finished request
// serves only the callers registered for it.
//
// Thread safety: requests may be started from any thread. The running-request
// table is guarded by the recursive lock "MUPHttpRequestOperationManager.lock",
// which completion holds while the callbacks run (they may start requests on
// the same manager). Synchronous forms must not run on the main thread when
// the main loop is needed to deliver progress, and never on the transport's
// or the operation session's threads.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "MUPFoundationNetworking/MUPHTTPRequestInfo.h"
#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"
#include "MUPFoundationNetworking/OperationHandleDelegate.h"
#include "plat/HTTPRequestOperationManager.h"
#include "plat/RecursiveLock.h"

/// Posted (from a background queue) for every request answered with status 401;
/// the object is the operation, the user info holds the failing URL text under
/// "NSErrorFailingURLKey".
inline constexpr const char* MUPHTTPRequestUnauthorizedNotification = "MUPHTTPRequestUnauthorizedNotification";

class MUPHttpRequestOperationManager : public plat::HTTPRequestOperationManager, public OperationHandleDelegate {
public:
    static std::shared_ptr<MUPHttpRequestOperationManager> init();
    static std::shared_ptr<MUPHttpRequestOperationManager> initWithBaseURL(std::optional<std::string> baseURL);
    /// Cancels every operation of the manager's queue.
    ~MUPHttpRequestOperationManager() override;

    std::string className() const override { return "MUPHttpRequestOperationManager"; }

    MUPHTTPRequestOperation::ErrorHandler errorHandler() const;
    /// Applies to operations created after it is set.
    void setErrorHandler(MUPHTTPRequestOperation::ErrorHandler handler);

    using Operation = std::shared_ptr<MUPHTTPRequestOperation>;

    // GET
    Operation GET(const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,
                  MUPFailureBlock failure);
    Operation GET(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                  MUPSuccessBlock success, MUPFailureBlock failure);
    Operation GETSynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation GETSynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                             plat::Error* error);
    // DOWNLOAD: a GET read as raw data, with download progress.
    Operation DOWNLOAD(const std::string& URLString, const plat::Value& parameters,
                       MUPProgressBlock downloadProgressBlock, MUPSuccessBlock success, MUPFailureBlock failure);
    Operation DOWNLOAD(const std::string& URLString, const plat::Value& parameters,
                       MUPProgressBlock downloadProgressBlock, MUPHeaderBlock header, MUPSuccessBlock success,
                       MUPFailureBlock failure);
    Operation DOWNLOADSynchronous(const std::string& URLString, const plat::Value& parameters,
                                  MUPProgressBlock downloadProgressBlock, plat::Error* error);
    Operation DOWNLOADSynchronous(const std::string& URLString, const plat::Value& parameters,
                                  MUPProgressBlock downloadProgressBlock, MUPHeaderBlock header, plat::Error* error);
    // HEAD
    Operation HEAD(const std::string& URLString, const plat::Value& parameters, MUPHeadSuccessBlock success,
                   MUPFailureBlock failure);
    Operation HEAD(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                   MUPHeadSuccessBlock success, MUPFailureBlock failure);
    Operation HEADSynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation HEADSynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                              plat::Error* error);
    // POST
    Operation POST(const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,
                   MUPFailureBlock failure);
    Operation POST(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                   MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTSynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation POSTSynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                              plat::Error* error);
    // POST multipart
    Operation POSTConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                            MUPConstructingBodyBlock block, MUPSuccessBlock success,
                                            MUPFailureBlock failure);
    Operation POSTConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                            MUPHeaderBlock header, MUPConstructingBodyBlock block,
                                            MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTSynchronousConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                                       MUPConstructingBodyBlock block, plat::Error* error);
    Operation POSTSynchronousConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                                       MUPHeaderBlock header, MUPConstructingBodyBlock block,
                                                       plat::Error* error);
    // POST multipart with upload progress
    Operation POSTConstructingBodyWithBlockUploadProgressBlock(const std::string& URLString,
                                                               const plat::Value& parameters,
                                                               MUPConstructingBodyBlock block,
                                                               MUPProgressBlock uploadProgressBlock,
                                                               MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTConstructingBodyWithBlockUploadProgressBlock(const std::string& URLString,
                                                               const plat::Value& parameters, MUPHeaderBlock header,
                                                               MUPConstructingBodyBlock block,
                                                               MUPProgressBlock uploadProgressBlock,
                                                               MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(const std::string& URLString,
                                                                          const plat::Value& parameters,
                                                                          MUPConstructingBodyBlock block,
                                                                          MUPProgressBlock uploadProgressBlock,
                                                                          plat::Error* error);
    Operation POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
        const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
        MUPConstructingBodyBlock block, MUPProgressBlock uploadProgressBlock, plat::Error* error);
    // PUT, PATCH, DELETE
    Operation PUT(const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,
                  MUPFailureBlock failure);
    Operation PUT(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                  MUPSuccessBlock success, MUPFailureBlock failure);
    Operation PUTSynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation PUTSynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                             plat::Error* error);
    Operation PATCH(const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,
                    MUPFailureBlock failure);
    Operation PATCH(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                    MUPSuccessBlock success, MUPFailureBlock failure);
    Operation PATCHSynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation PATCHSynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                               plat::Error* error);
    Operation DELETE(const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,
                     MUPFailureBlock failure);
    Operation DELETE(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                     MUPSuccessBlock success, MUPFailureBlock failure);
    Operation DELETESynchronous(const std::string& URLString, const plat::Value& parameters, plat::Error* error);
    Operation DELETESynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                                plat::Error* error);
    /// The model class and the response-object out-argument are not used: the
    /// form behaves as DELETESynchronous(URLString, parameters, header, error).
    Operation DELETESynchronous(const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header,
                                const std::string& modelClass, plat::Value* responseObject, plat::Error* error);

    // Cores.
    /// The pool's hook, then joining (GET/HEAD with a callback whose URL and
    /// answer kind run already) or a new operation, not yet queued.
    Operation HTTPRequestOperationWithRequest(plat::URLRequest& request, MUPSuccessBlock success,
                                              MUPFailureBlock failure);
    /// Queues the operation unless it is finished, cancelled, executing or queued.
    bool addOperation(const Operation& operation);
    /// The pool's hook, then a new operation started on the calling thread,
    /// waited for, its body read; the error goes to `error`; the failed-request
    /// routine runs; the finished operation is answered.
    Operation HTTPRequestOperationWithRequestSynchronous(
        plat::URLRequest& request, MUPProgressBlock downloadProgressBlock, MUPProgressBlock uploadProgressBlock,
        std::shared_ptr<plat::HTTPResponseSerializer> responseSerializer, plat::Error* error);
    Operation HTTPRequestOperationWithRequestSynchronous(plat::URLRequest& request, plat::Error* error);

    void handleCompletion(const Operation& operation, const plat::Value& responseObject, const MUPSuccessBlock& success,
                          const MUPFailureBlock& failure, const std::optional<plat::Error>& error) override;

    /// The base URL with its scheme "http" turned into "https"; an https base
    /// or another scheme unchanged; nullopt without a base URL.
    std::optional<std::string> secureBaseURL() const;

    /// The failed-request routine for a finished operation.
    void mup_HTTPRequestErrorLog(const Operation& operation);

    /// Callers waiting in the running-request table (for diagnostics and tests).
    std::size_t runningCallerCount() const;

protected:
    explicit MUPHttpRequestOperationManager(std::optional<std::string> baseURL);
    std::shared_ptr<plat::HTTPRequestOperation> makeOperation(const plat::URLRequest& request) override;

    /// The joining core with an explicit answer kind: calls join only when
    /// method, URL and kind match a running request.
    Operation HTTPRequestOperationWithRequest(plat::URLRequest& request, const std::string& answerKind,
                                              MUPSuccessBlock success, MUPFailureBlock failure);
    /// The answer kind of the manager's reader.
    std::string defaultAnswerKind() const;
    static constexpr const char* kRawDataAnswerKind = "raw-data";

    /// A request built by the serializer for the URL relative to the base URL,
    /// with the header callback applied.
    plat::URLRequest buildRequest(const std::string& method, const std::string& URLString,
                                  const plat::Value& parameters, const MUPHeaderBlock& header);
    plat::URLRequest buildMultipartRequest(const std::string& URLString, const plat::Value& parameters,
                                           const MUPHeaderBlock& header, const MUPConstructingBodyBlock& block);

private:
    Operation sendAsync(const std::string& method, const std::string& URLString, const plat::Value& parameters,
                        const MUPHeaderBlock& header, MUPSuccessBlock success, MUPFailureBlock failure);
    Operation sendSync(const std::string& method, const std::string& URLString, const plat::Value& parameters,
                       const MUPHeaderBlock& header, plat::Error* error);
    /// Takes the callers registered for `operation` out of the table.
    std::vector<std::shared_ptr<MUPHTTPRequestInfo>> takeCallers(const Operation& operation);

    mutable plat::RecursiveLock lock_{"MUPHttpRequestOperationManager.lock"};
    std::map<std::string, std::vector<std::shared_ptr<MUPHTTPRequestInfo>>> runningTasks_;
    MUPHTTPRequestOperation::ErrorHandler errorHandler_;  // guarded by lock_
};
