#include "MUPFoundationNetworking/MUPRestRequestOperationManager.h"

namespace {
std::string answerKindOf(const std::string& modelClass) { return modelClass.empty() ? "json" : "model:" + modelClass; }
}  // namespace

std::shared_ptr<MUPRestRequestOperationManager> MUPRestRequestOperationManager::init() {
    return initWithBaseURL(std::nullopt);
}

std::shared_ptr<MUPRestRequestOperationManager> MUPRestRequestOperationManager::initWithBaseURL(
    std::optional<std::string> baseURL) {
    return std::shared_ptr<MUPRestRequestOperationManager>(new MUPRestRequestOperationManager(std::move(baseURL)));
}

MUPRestRequestOperationManager::MUPRestRequestOperationManager(std::optional<std::string> baseURL)
    : MUPHttpRequestOperationManager(std::move(baseURL)) {}

std::shared_ptr<MUPRestResponseSerializer> MUPRestRequestOperationManager::readerFor(
    const std::string& modelClass) const {
    auto reader = MUPRestResponseSerializer::serializerWithModelClass(modelClass);
    if (auto current = responseSerializer()) reader->setAcceptableContentTypes(current->acceptableContentTypes());
    return reader;
}

plat::URLRequest MUPRestRequestOperationManager::buildRestRequest(const std::string& method,
                                                                  const std::string& URLString,
                                                                  const plat::Value& parameters,
                                                                  const MUPBeforeRequestHandler& before) {
    plat::URLRequest request =
        requestSerializer()->requestWithMethod(method, absoluteURLString(URLString), parameters, nullptr);
    if (before) before(request);
    return request;
}

MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::HTTPRequestOperationWithRequest(
    plat::URLRequest& request, const std::string& modelClass, MUPSuccessBlock success, MUPFailureBlock failure) {
    auto operation = MUPHttpRequestOperationManager::HTTPRequestOperationWithRequest(
        request, answerKindOf(modelClass), std::move(success), std::move(failure));
    operation->setResponseSerializer(readerFor(modelClass));
    return operation;
}

MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::HTTPRequestOperationWithRequestSynchronous(
    plat::URLRequest& request, MUPProgressBlock downloadProgressBlock, MUPProgressBlock uploadProgressBlock,
    const std::string& modelClass, plat::Value* responseObject, plat::Error* error) {
    plat::Error failure;
    auto operation = MUPHttpRequestOperationManager::HTTPRequestOperationWithRequestSynchronous(
        request, std::move(downloadProgressBlock), std::move(uploadProgressBlock), readerFor(modelClass), &failure);
    bool failed = !failure.domain().empty();
    if (!failed && responseObject) *responseObject = operation->responseObject();
    if (error) *error = failure;
    return operation;
}

MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::restAsync(plat::URLRequest request,
                                                                                    const std::string& modelClass,
                                                                                    MUPSuccessBlock success,
                                                                                    MUPFailureBlock failure,
                                                                                    MUPProgressBlock uploadProgress) {
    auto operation = HTTPRequestOperationWithRequest(request, modelClass, std::move(success), std::move(failure));
    if (uploadProgress) operation->setUploadProgressBlock(std::move(uploadProgress));
    addOperation(operation);
    return operation;
}

#define MUP_REST_FORMS(NAME, METHOD)                                                                              \
    MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::NAME(                               \
        const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,              \
        const std::string& modelClass, MUPSuccessBlock success, MUPFailureBlock failure) {                        \
        return restAsync(buildRestRequest(METHOD, URLString, parameters, before), modelClass, std::move(success), \
                         std::move(failure));                                                                     \
    }                                                                                                             \
    MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::NAME##Synchronous(                  \
        const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,              \
        const std::string& modelClass, plat::Value* responseObject, plat::Error* error) {                         \
        plat::URLRequest request = buildRestRequest(METHOD, URLString, parameters, before);                       \
        return HTTPRequestOperationWithRequestSynchronous(request, nullptr, nullptr, modelClass, responseObject,  \
                                                          error);                                                 \
    }

MUP_REST_FORMS(GET, "GET")
MUP_REST_FORMS(POST, "POST")
MUP_REST_FORMS(PUT, "PUT")
MUP_REST_FORMS(PATCH, "PATCH")
MUP_REST_FORMS(DELETE, "DELETE")
#undef MUP_REST_FORMS

MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::POSTConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,
    MUPConstructingBodyBlock block, const std::string& modelClass, MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, nullptr, block);
    if (before) before(request);
    return restAsync(std::move(request), modelClass, std::move(success), std::move(failure));
}

MUPRestRequestOperationManager::Operation MUPRestRequestOperationManager::POSTSynchronousConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,
    MUPConstructingBodyBlock block, const std::string& modelClass, plat::Value* responseObject, plat::Error* error) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, nullptr, block);
    if (before) before(request);
    return HTTPRequestOperationWithRequestSynchronous(request, nullptr, nullptr, modelClass, responseObject, error);
}

MUPRestRequestOperationManager::Operation
MUPRestRequestOperationManager::POSTConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,
    MUPConstructingBodyBlock block, MUPProgressBlock uploadProgressBlock, const std::string& modelClass,
    MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, nullptr, block);
    if (before) before(request);
    return restAsync(std::move(request), modelClass, std::move(success), std::move(failure),
                     std::move(uploadProgressBlock));
}

MUPRestRequestOperationManager::Operation
MUPRestRequestOperationManager::POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPBeforeRequestHandler before,
    MUPConstructingBodyBlock block, MUPProgressBlock uploadProgressBlock, const std::string& modelClass,
    plat::Value* responseObject, plat::Error* error) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, nullptr, block);
    if (before) before(request);
    return HTTPRequestOperationWithRequestSynchronous(request, nullptr, std::move(uploadProgressBlock), modelClass,
                                                      responseObject, error);
}
