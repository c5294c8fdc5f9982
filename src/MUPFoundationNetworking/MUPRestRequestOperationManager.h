#pragma once
// The manager for REST resources whose JSON answers become model objects:
// every call names a model class (empty for none) and may change its request
// in a before-request callback (which runs before the pool's hooks). Joining
// takes the model class into account: a GET joins a running GET of the same
// URL only when both expect the same model class.
//
// Thread safety: as MUPHttpRequestOperationManager.

#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationNetworking/MUPRestResponseSerializer.h"

class MUPRestRequestOperationManager : public MUPHttpRequestOperationManager {
public:
    static std::shared_ptr<MUPRestRequestOperationManager> init();
    static std::shared_ptr<MUPRestRequestOperationManager> initWithBaseURL(std::optional<std::string> baseURL);

    std::string className() const override { return "MUPRestRequestOperationManager"; }

    using MUPHttpRequestOperationManager::DELETE;
    using MUPHttpRequestOperationManager::GET;
    using MUPHttpRequestOperationManager::GETSynchronous;
    using MUPHttpRequestOperationManager::HTTPRequestOperationWithRequest;
    using MUPHttpRequestOperationManager::PATCH;
    using MUPHttpRequestOperationManager::PATCHSynchronous;
    using MUPHttpRequestOperationManager::POST;
    using MUPHttpRequestOperationManager::POSTConstructingBodyWithBlock;
    using MUPHttpRequestOperationManager::POSTConstructingBodyWithBlockUploadProgressBlock;
    using MUPHttpRequestOperationManager::POSTSynchronous;
    using MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlock;
    using MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlockUploadProgressBlock;
    using MUPHttpRequestOperationManager::PUT;
    using MUPHttpRequestOperationManager::PUTSynchronous;

    Operation GET(const std::string& URLString, const plat::Value& parameters,
                  MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass, MUPSuccessBlock success,
                  MUPFailureBlock failure);
    Operation GETSynchronous(const std::string& URLString, const plat::Value& parameters,
                             MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                             plat::Value* responseObject, plat::Error* error);
    Operation POST(const std::string& URLString, const plat::Value& parameters,
                   MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass, MUPSuccessBlock success,
                   MUPFailureBlock failure);
    Operation POSTSynchronous(const std::string& URLString, const plat::Value& parameters,
                              MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                              plat::Value* responseObject, plat::Error* error);
    Operation POSTConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                            MUPBeforeRequestHandler beforeRequestHandler,
                                            MUPConstructingBodyBlock block, const std::string& modelClass,
                                            MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTSynchronousConstructingBodyWithBlock(const std::string& URLString, const plat::Value& parameters,
                                                       MUPBeforeRequestHandler beforeRequestHandler,
                                                       MUPConstructingBodyBlock block, const std::string& modelClass,
                                                       plat::Value* responseObject, plat::Error* error);
    Operation POSTConstructingBodyWithBlockUploadProgressBlock(
        const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler beforeRequestHandler,
        MUPConstructingBodyBlock block, MUPProgressBlock uploadProgressBlock, const std::string& modelClass,
        MUPSuccessBlock success, MUPFailureBlock failure);
    Operation POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
        const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler beforeRequestHandler,
        MUPConstructingBodyBlock block, MUPProgressBlock uploadProgressBlock, const std::string& modelClass,
        plat::Value* responseObject, plat::Error* error);
    Operation PUT(const std::string& URLString, const plat::Value& parameters,
                  MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass, MUPSuccessBlock success,
                  MUPFailureBlock failure);
    Operation PUTSynchronous(const std::string& URLString, const plat::Value& parameters,
                             MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                             plat::Value* responseObject, plat::Error* error);
    Operation PATCH(const std::string& URLString, const plat::Value& parameters,
                    MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                    MUPSuccessBlock success, MUPFailureBlock failure);
    Operation PATCHSynchronous(const std::string& URLString, const plat::Value& parameters,
                               MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                               plat::Value* responseObject, plat::Error* error);
    Operation DELETE(const std::string& URLString, const plat::Value& parameters,
                     MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                     MUPSuccessBlock success, MUPFailureBlock failure);
    /// The REST form (before-request callback, model class, response object).
    Operation DELETESynchronous(const std::string& URLString, const plat::Value& parameters,
                                MUPBeforeRequestHandler beforeRequestHandler, const std::string& modelClass,
                                plat::Value* responseObject, plat::Error* error);

    /// The inherited joining core, then a REST reader for the model class (with
    /// the manager's reader's content types) on the answered operation.
    Operation HTTPRequestOperationWithRequest(plat::URLRequest& request, const std::string& modelClass,
                                              MUPSuccessBlock success, MUPFailureBlock failure);
    /// The inherited synchronous core with a REST reader for the model class;
    /// without an error `responseObject` receives the operation's object.
    Operation HTTPRequestOperationWithRequestSynchronous(plat::URLRequest& request,
                                                         MUPProgressBlock downloadProgressBlock,
                                                         MUPProgressBlock uploadProgressBlock,
                                                         const std::string& modelClass, plat::Value* responseObject,
                                                         plat::Error* error);
    using MUPHttpRequestOperationManager::HTTPRequestOperationWithRequestSynchronous;

private:
    explicit MUPRestRequestOperationManager(std::optional<std::string> baseURL);
    std::shared_ptr<MUPRestResponseSerializer> readerFor(const std::string& modelClass) const;
    plat::URLRequest buildRestRequest(const std::string& method, const std::string& URLString,
                                      const plat::Value& parameters, const MUPBeforeRequestHandler& before);
    Operation restAsync(plat::URLRequest request, const std::string& modelClass, MUPSuccessBlock success,
                        MUPFailureBlock failure, MUPProgressBlock uploadProgress = nullptr);
};
