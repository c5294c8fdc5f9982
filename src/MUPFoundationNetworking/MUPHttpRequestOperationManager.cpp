#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"

#include <atomic>

#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "plat/DispatchQueue.h"
#include "plat/JSONRequestSerializer.h"
#include "plat/NotificationCenter.h"
#include "plat/URLError.h"

namespace {

constexpr const char* kJoinKeyAttachment = "MUPHttpRequestOperationManager.key";

bool joins(const std::string& method) { return method == "GET" || method == "HEAD"; }

std::string uniqueKey() {
    static std::atomic<std::uint64_t> next{1};
    return "#" + std::to_string(next++);
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string headerDescription(const plat::HTTPHeaderFields& headers) {
    plat::Dictionary dict;
    for (const auto& [name, value] : headers) {
        plat::CaseInsensitiveLess less;
        bool secret = !less(name, "Authorization") && !less("Authorization", name);
        dict.set(name, plat::Value(secret ? std::string(MUPLogRedactor::kMask) : value));
    }
    return plat::Value(std::move(dict)).description();
}

}  // namespace

std::shared_ptr<MUPHttpRequestOperationManager> MUPHttpRequestOperationManager::init() {
    return initWithBaseURL(std::nullopt);
}

std::shared_ptr<MUPHttpRequestOperationManager> MUPHttpRequestOperationManager::initWithBaseURL(
    std::optional<std::string> baseURL) {
    return std::shared_ptr<MUPHttpRequestOperationManager>(new MUPHttpRequestOperationManager(std::move(baseURL)));
}

MUPHttpRequestOperationManager::MUPHttpRequestOperationManager(std::optional<std::string> baseURL)
    : plat::HTTPRequestOperationManager(std::move(baseURL)) {
    auto json = plat::JSONRequestSerializer::serializer();
    json->setHTTPShouldHandleCookies(false);
    setRequestSerializer(MUPDNSRequestSerializer::serializerWithSerializer(json));
    operationQueue()->setMaxConcurrentOperationCount(2);
}

MUPHttpRequestOperationManager::~MUPHttpRequestOperationManager() { operationQueue()->cancelAllOperations(); }

MUPHTTPRequestOperation::ErrorHandler MUPHttpRequestOperationManager::errorHandler() const {
    std::lock_guard<plat::RecursiveLock> hold(lock_);
    return errorHandler_;
}

void MUPHttpRequestOperationManager::setErrorHandler(MUPHTTPRequestOperation::ErrorHandler handler) {
    std::lock_guard<plat::RecursiveLock> hold(lock_);
    errorHandler_ = std::move(handler);
}

std::shared_ptr<plat::HTTPRequestOperation> MUPHttpRequestOperationManager::makeOperation(
    const plat::URLRequest& request) {
    auto operation = MUPHTTPRequestOperation::initWithRequest(request);
    operation->setErrorHandler(errorHandler());
    return operation;
}

std::string MUPHttpRequestOperationManager::defaultAnswerKind() const {
    auto reader = responseSerializer();
    return reader ? reader->className() : std::string(kRawDataAnswerKind);
}

std::optional<std::string> MUPHttpRequestOperationManager::secureBaseURL() const {
    const auto& base = baseURL();
    if (!base) return std::nullopt;
    if (schemeOf(*base) == "http") return "https" + base->substr(4);
    return base;
}

std::size_t MUPHttpRequestOperationManager::runningCallerCount() const {
    std::lock_guard<plat::RecursiveLock> hold(lock_);
    std::size_t n = 0;
    for (const auto& [key, list] : runningTasks_) n += list.size();
    return n;
}

// Building -------------------------------------------------------------------

plat::URLRequest MUPHttpRequestOperationManager::buildRequest(const std::string& method, const std::string& URLString,
                                                              const plat::Value& parameters,
                                                              const MUPHeaderBlock& header) {
    plat::URLRequest request =
        requestSerializer()->requestWithMethod(method, absoluteURLString(URLString), parameters, nullptr);
    if (header) request.setAllHTTPHeaderFields(header(request.allHTTPHeaderFields()));
    return request;
}

plat::URLRequest MUPHttpRequestOperationManager::buildMultipartRequest(const std::string& URLString,
                                                                       const plat::Value& parameters,
                                                                       const MUPHeaderBlock& header,
                                                                       const MUPConstructingBodyBlock& block) {
    plat::URLRequest request = requestSerializer()->multipartFormRequestWithMethod("POST", absoluteURLString(URLString),
                                                                                   parameters, block, nullptr);
    if (header) request.setAllHTTPHeaderFields(header(request.allHTTPHeaderFields()));
    return request;
}

// Cores ----------------------------------------------------------------------

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HTTPRequestOperationWithRequest(
    plat::URLRequest& request, MUPSuccessBlock success, MUPFailureBlock failure) {
    return HTTPRequestOperationWithRequest(request, defaultAnswerKind(), std::move(success), std::move(failure));
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HTTPRequestOperationWithRequest(
    plat::URLRequest& request, const std::string& answerKind, MUPSuccessBlock success, MUPFailureBlock failure) {
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(request);
    const bool hasCallers = !request.url().empty() && (success || failure);
    const bool joinable = hasCallers && joins(request.HTTPMethod());
    const std::string key =
        joinable ? request.HTTPMethod() + " " + request.url() + " " + answerKind : (hasCallers ? uniqueKey() : "");

    std::lock_guard<plat::RecursiveLock> hold(lock_);
    if (joinable) {
        auto found = runningTasks_.find(key);
        // A cancelled request serves nobody, so nobody joins it; its entry is
        // replaced by the new request's below.
        if (found != runningTasks_.end() && !found->second.empty() &&
            !found->second.front()->operation()->isCancelled()) {
            auto running = found->second.front()->operation();
            found->second.push_back(MUPHTTPRequestInfo::HTTPRequestInfoWithOperation(running, success, failure));
            return running;
        }
    }
    auto operation = std::static_pointer_cast<MUPHTTPRequestOperation>(makeOperation(request));
    configureOperation(*operation);
    std::weak_ptr<MUPHttpRequestOperationManager> weak =
        std::static_pointer_cast<MUPHttpRequestOperationManager>(shared_from_this());
    operation->setCompletionBlockWithSuccess(
        [weak, success, failure](const std::shared_ptr<plat::HTTPRequestOperation>& op, const plat::Value& object) {
            if (auto self = weak.lock())
                self->handleCompletion(std::static_pointer_cast<MUPHTTPRequestOperation>(op), object, success, failure,
                                       std::nullopt);
        },
        [weak, failure](const std::shared_ptr<plat::HTTPRequestOperation>& op, const plat::Error& error) {
            if (auto self = weak.lock())
                self->handleCompletion(std::static_pointer_cast<MUPHTTPRequestOperation>(op), plat::Value(), nullptr,
                                       failure, error);
        });
    if (!key.empty()) {
        operation->setAttachment(kJoinKeyAttachment, plat::Value(key));
        runningTasks_[key] = {MUPHTTPRequestInfo::HTTPRequestInfoWithOperation(operation, success, failure)};
    }
    return operation;
}

bool MUPHttpRequestOperationManager::addOperation(const Operation& operation) {
    if (!operation || operation->isFinished() || operation->isCancelled() || operation->isExecuting()) return false;
    for (const auto& queued : operationQueue()->operations()) {
        if (queued == operation) return false;
    }
    return operationQueue()->addOperation(operation);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HTTPRequestOperationWithRequestSynchronous(
    plat::URLRequest& request, plat::Error* error) {
    return HTTPRequestOperationWithRequestSynchronous(request, nullptr, nullptr, responseSerializer(), error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HTTPRequestOperationWithRequestSynchronous(
    plat::URLRequest& request, MUPProgressBlock downloadProgressBlock, MUPProgressBlock uploadProgressBlock,
    std::shared_ptr<plat::HTTPResponseSerializer> responseSerializer, plat::Error* error) {
    MUPHTTPRequestHandlePool::sharedPool().HandleBeforeRequest(request);
    auto operation = std::static_pointer_cast<MUPHTTPRequestOperation>(makeOperation(request));
    configureOperation(*operation);
    operation->setResponseSerializer(std::move(responseSerializer));
    operation->setDownloadProgressBlock(std::move(downloadProgressBlock));
    operation->setUploadProgressBlock(std::move(uploadProgressBlock));
    operation->setLoadsOnCallingThread(true);
    operation->start();
    operation->waitUntilFinished();
    operation->responseObject();
    if (error) *error = operation->error().value_or(plat::Error());
    mup_HTTPRequestErrorLog(operation);
    return operation;
}

std::vector<std::shared_ptr<MUPHTTPRequestInfo>> MUPHttpRequestOperationManager::takeCallers(
    const Operation& operation) {
    plat::Value key = operation->attachment(kJoinKeyAttachment);
    if (!key.isString()) return {};
    auto found = runningTasks_.find(key.asString());
    if (found == runningTasks_.end() || found->second.empty() || found->second.front()->operation() != operation) {
        return {};
    }
    auto callers = std::move(found->second);
    runningTasks_.erase(found);
    return callers;
}

void MUPHttpRequestOperationManager::handleCompletion(const Operation& operation, const plat::Value& responseObject,
                                                      const MUPSuccessBlock&, const MUPFailureBlock&,
                                                      const std::optional<plat::Error>& error) {
    if (error) mup_HTTPRequestErrorLog(operation);
    std::lock_guard<plat::RecursiveLock> hold(lock_);
    auto callers = takeCallers(operation);
    if (error && plat::isURLCancellation(*error)) return;
    for (const auto& info : callers) {
        if (error) {
            if (info->failureBlock()) info->failureBlock()(info->operation(), *error);
        } else if (info->successBlock()) {
            info->successBlock()(info->operation(), responseObject);
        }
    }
}

void MUPHttpRequestOperationManager::mup_HTTPRequestErrorLog(const Operation& operation) {
    auto error = operation->error();
    const plat::URLRequest& request = operation->request();
    if (error) MUPHTTPRequestHandlePool::sharedPool().handleError(*error, request);

    auto response = operation->response();
    auto http = operation->HTTPResponse();
    if (http && http->statusCode() == 401) {
        plat::Value userInfo;
        if (!request.url().empty()) {
            userInfo = plat::Value(plat::Dictionary{{plat::kURLErrorFailingURLErrorKey, plat::Value(request.url())}});
        }
        std::shared_ptr<plat::Object> sender = operation;
        plat::DispatchQueue::global()->async([sender, userInfo] {
            plat::NotificationCenter::defaultCenter().post(MUPHTTPRequestUnauthorizedNotification, sender, userInfo);
        });
    }

    if (!(MUPLog::maybeDynamicLogLevel() & MUPLogFlagDebug)) return;
    if (response && !error) return;
    // The facade masks secret query values of the URL (session, token, ...).
    std::string text = "\n" + request.HTTPMethod() + " '" + request.url() +
                       "': " + headerDescription(request.allHTTPHeaderFields()) + "\n";
    if (response) {
        text += " response:StatusCode(" + std::to_string(http ? http->statusCode() : 0) + ") header(" +
                (http ? headerDescription(http->allHeaderFields()) : std::string("{\n}")) + ") string(" +
                operation->responseString() + ")\n";
    } else {
        text += "response:not response\n";
        if (error) {
            text += "error:code(" + std::to_string(error->code()) + ") Reason(" + error->localizedDescription() + ")\n";
        }
    }
    MUPLogDebug("%@", text);
}

// Verb forms -----------------------------------------------------------------

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::sendAsync(
    const std::string& method, const std::string& URLString, const plat::Value& parameters,
    const MUPHeaderBlock& header, MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildRequest(method, URLString, parameters, header);
    auto operation = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
    addOperation(operation);
    return operation;
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::sendSync(const std::string& method,
                                                                                   const std::string& URLString,
                                                                                   const plat::Value& parameters,
                                                                                   const MUPHeaderBlock& header,
                                                                                   plat::Error* error) {
    plat::URLRequest request = buildRequest(method, URLString, parameters, header);
    return HTTPRequestOperationWithRequestSynchronous(request, error);
}

#define MUP_VERB_FORMS(NAME, METHOD)                                                                                 \
    MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::NAME(                                  \
        const std::string& URLString, const plat::Value& parameters, MUPSuccessBlock success,                        \
        MUPFailureBlock failure) {                                                                                   \
        return sendAsync(METHOD, URLString, parameters, nullptr, std::move(success), std::move(failure));            \
    }                                                                                                                \
    MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::NAME(                                  \
        const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, MUPSuccessBlock success, \
        MUPFailureBlock failure) {                                                                                   \
        return sendAsync(METHOD, URLString, parameters, header, std::move(success), std::move(failure));             \
    }                                                                                                                \
    MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::NAME##Synchronous(                     \
        const std::string& URLString, const plat::Value& parameters, plat::Error* error) {                           \
        return sendSync(METHOD, URLString, parameters, nullptr, error);                                              \
    }                                                                                                                \
    MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::NAME##Synchronous(                     \
        const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, plat::Error* error) {    \
        return sendSync(METHOD, URLString, parameters, header, error);                                               \
    }

MUP_VERB_FORMS(GET, "GET")
MUP_VERB_FORMS(POST, "POST")
MUP_VERB_FORMS(PUT, "PUT")
MUP_VERB_FORMS(PATCH, "PATCH")
MUP_VERB_FORMS(DELETE, "DELETE")
#undef MUP_VERB_FORMS

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::DELETESynchronous(
    const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, const std::string&,
    plat::Value*, plat::Error* error) {
    return sendSync("DELETE", URLString, parameters, header, error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::DOWNLOAD(const std::string& URLString,
                                                                                   const plat::Value& parameters,
                                                                                   MUPProgressBlock progress,
                                                                                   MUPSuccessBlock success,
                                                                                   MUPFailureBlock failure) {
    return DOWNLOAD(URLString, parameters, std::move(progress), nullptr, std::move(success), std::move(failure));
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::DOWNLOAD(
    const std::string& URLString, const plat::Value& parameters, MUPProgressBlock progress, MUPHeaderBlock header,
    MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildRequest("GET", URLString, parameters, header);
    auto operation =
        HTTPRequestOperationWithRequest(request, kRawDataAnswerKind, std::move(success), std::move(failure));
    operation->setDownloadProgressBlock(std::move(progress));
    operation->setResponseSerializer(plat::HTTPResponseSerializer::serializer());
    addOperation(operation);
    return operation;
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::DOWNLOADSynchronous(
    const std::string& URLString, const plat::Value& parameters, MUPProgressBlock progress, plat::Error* error) {
    return DOWNLOADSynchronous(URLString, parameters, std::move(progress), nullptr, error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::DOWNLOADSynchronous(
    const std::string& URLString, const plat::Value& parameters, MUPProgressBlock progress, MUPHeaderBlock header,
    plat::Error* error) {
    plat::URLRequest request = buildRequest("GET", URLString, parameters, header);
    return HTTPRequestOperationWithRequestSynchronous(request, std::move(progress), nullptr,
                                                      plat::HTTPResponseSerializer::serializer(), error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HEAD(const std::string& URLString,
                                                                               const plat::Value& parameters,
                                                                               MUPHeadSuccessBlock success,
                                                                               MUPFailureBlock failure) {
    return HEAD(URLString, parameters, nullptr, std::move(success), std::move(failure));
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HEAD(const std::string& URLString,
                                                                               const plat::Value& parameters,
                                                                               MUPHeaderBlock header,
                                                                               MUPHeadSuccessBlock success,
                                                                               MUPFailureBlock failure) {
    MUPSuccessBlock wrapped;
    if (success) {
        wrapped = [success](const Operation& operation, const plat::Value&) { success(operation); };
    }
    return sendAsync("HEAD", URLString, parameters, header, std::move(wrapped), std::move(failure));
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HEADSynchronous(const std::string& URLString,
                                                                                          const plat::Value& parameters,
                                                                                          plat::Error* error) {
    return HEADSynchronous(URLString, parameters, nullptr, error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::HEADSynchronous(const std::string& URLString,
                                                                                          const plat::Value& parameters,
                                                                                          MUPHeaderBlock header,
                                                                                          plat::Error* error) {
    plat::URLRequest request = buildRequest("HEAD", URLString, parameters, header);
    return HTTPRequestOperationWithRequestSynchronous(request, nullptr, nullptr,
                                                      plat::HTTPResponseSerializer::serializer(), error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::POSTConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPConstructingBodyBlock block,
    MUPSuccessBlock success, MUPFailureBlock failure) {
    return POSTConstructingBodyWithBlock(URLString, parameters, nullptr, std::move(block), std::move(success),
                                         std::move(failure));
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::POSTConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, MUPConstructingBodyBlock block,
    MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, header, block);
    auto operation = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
    addOperation(operation);
    return operation;
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPConstructingBodyBlock block, plat::Error* error) {
    return POSTSynchronousConstructingBodyWithBlock(URLString, parameters, nullptr, std::move(block), error);
}

MUPHttpRequestOperationManager::Operation MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlock(
    const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, MUPConstructingBodyBlock block,
    plat::Error* error) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, header, block);
    return HTTPRequestOperationWithRequestSynchronous(request, error);
}

MUPHttpRequestOperationManager::Operation
MUPHttpRequestOperationManager::POSTConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPConstructingBodyBlock block,
    MUPProgressBlock progress, MUPSuccessBlock success, MUPFailureBlock failure) {
    return POSTConstructingBodyWithBlockUploadProgressBlock(
        URLString, parameters, nullptr, std::move(block), std::move(progress), std::move(success), std::move(failure));
}

MUPHttpRequestOperationManager::Operation
MUPHttpRequestOperationManager::POSTConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, MUPConstructingBodyBlock block,
    MUPProgressBlock progress, MUPSuccessBlock success, MUPFailureBlock failure) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, header, block);
    auto operation = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
    operation->setUploadProgressBlock(std::move(progress));
    operation->setResponseSerializer(responseSerializer());
    addOperation(operation);
    return operation;
}

MUPHttpRequestOperationManager::Operation
MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPConstructingBodyBlock block,
    MUPProgressBlock progress, plat::Error* error) {
    return POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(URLString, parameters, nullptr, std::move(block),
                                                                       std::move(progress), error);
}

MUPHttpRequestOperationManager::Operation
MUPHttpRequestOperationManager::POSTSynchronousConstructingBodyWithBlockUploadProgressBlock(
    const std::string& URLString, const plat::Value& parameters, MUPHeaderBlock header, MUPConstructingBodyBlock block,
    MUPProgressBlock progress, plat::Error* error) {
    plat::URLRequest request = buildMultipartRequest(URLString, parameters, header, block);
    return HTTPRequestOperationWithRequestSynchronous(request, nullptr, std::move(progress), responseSerializer(),
                                                      error);
}
