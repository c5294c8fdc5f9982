#include "plat/HTTPRequestOperationManager.h"

#include "plat/JSONResponseSerializer.h"
#include "plat/URLAddress.h"

namespace plat {

std::shared_ptr<HTTPRequestOperationManager> HTTPRequestOperationManager::manager() {
    return initWithBaseURL(std::nullopt);
}

std::shared_ptr<HTTPRequestOperationManager> HTTPRequestOperationManager::initWithBaseURL(
    std::optional<std::string> baseURL) {
    return std::shared_ptr<HTTPRequestOperationManager>(new HTTPRequestOperationManager(std::move(baseURL)));
}

HTTPRequestOperationManager::HTTPRequestOperationManager(std::optional<std::string> baseURL)
    : baseURL_(std::move(baseURL)),
      queue_(OperationQueue::make("plat.http.manager")),
      requestSerializer_(HTTPRequestSerializer::serializer()),
      responseSerializer_(JSONResponseSerializer::serializer()),
      securityPolicy_(SecurityPolicy::defaultPolicy()) {
    queue_->setMaxConcurrentOperationCount(kDefaultMaxConcurrentOperationCount);
}

HTTPRequestOperationManager::~HTTPRequestOperationManager() = default;

std::shared_ptr<HTTPRequestSerializer> HTTPRequestOperationManager::requestSerializer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requestSerializer_;
}

void HTTPRequestOperationManager::setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer) {
    std::lock_guard<std::mutex> lock(mutex_);
    requestSerializer_ = std::move(serializer);
}

std::shared_ptr<HTTPResponseSerializer> HTTPRequestOperationManager::responseSerializer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return responseSerializer_;
}

void HTTPRequestOperationManager::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer) {
    std::lock_guard<std::mutex> lock(mutex_);
    responseSerializer_ = std::move(serializer);
}

std::shared_ptr<SecurityPolicy> HTTPRequestOperationManager::securityPolicy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return securityPolicy_;
}

void HTTPRequestOperationManager::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy) {
    std::lock_guard<std::mutex> lock(mutex_);
    securityPolicy_ = std::move(policy);
}

std::optional<URLCredential> HTTPRequestOperationManager::credential() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return credential_;
}

void HTTPRequestOperationManager::setCredential(std::optional<URLCredential> credential) {
    std::lock_guard<std::mutex> lock(mutex_);
    credential_ = std::move(credential);
}

bool HTTPRequestOperationManager::shouldUseCredentialStorage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return useCredentialStorage_;
}

void HTTPRequestOperationManager::setShouldUseCredentialStorage(bool use) {
    std::lock_guard<std::mutex> lock(mutex_);
    useCredentialStorage_ = use;
}

std::shared_ptr<DispatchQueue> HTTPRequestOperationManager::completionQueue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completionQueue_;
}

void HTTPRequestOperationManager::setCompletionQueue(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard<std::mutex> lock(mutex_);
    completionQueue_ = std::move(queue);
}

std::shared_ptr<DispatchGroup> HTTPRequestOperationManager::completionGroup() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completionGroup_;
}

void HTTPRequestOperationManager::setCompletionGroup(std::shared_ptr<DispatchGroup> group) {
    std::lock_guard<std::mutex> lock(mutex_);
    completionGroup_ = std::move(group);
}

std::string HTTPRequestOperationManager::absoluteURLString(const std::string& URLString) const {
    auto url = URLAddress::resolve(URLString, baseURL_.value_or(""));
    return url ? *url : URLString;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::makeOperation(const URLRequest& request) {
    return HTTPRequestOperation::initWithRequest(request);
}

void HTTPRequestOperationManager::configureOperation(HTTPRequestOperation& operation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    operation.setResponseSerializer(responseSerializer_);
    operation.setShouldUseCredentialStorage(useCredentialStorage_);
    operation.setCredential(credential_);
    operation.setSecurityPolicy(securityPolicy_);
    operation.setCompletionQueue(completionQueue_);
    operation.setCompletionGroup(completionGroup_);
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::HTTPRequestOperationWithRequest(
    const URLRequest& request, HTTPRequestOperation::Success success, HTTPRequestOperation::Failure failure) {
    auto operation = makeOperation(request);
    configureOperation(*operation);
    operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    return operation;
}

URLRequest HTTPRequestOperationManager::requestWithMethod(const std::string& method, const std::string& URLString,
                                                          const Value& parameters) {
    return requestSerializer()->requestWithMethod(method, absoluteURLString(URLString), parameters, nullptr);
}

void HTTPRequestOperationManager::cancelAllHTTPOperationsWithMethod(const std::string& method,
                                                                    const std::string& path) {
    for (const auto& operation : queue_->operations()) {
        auto http = std::dynamic_pointer_cast<HTTPRequestOperation>(operation);
        if (!http || http->request().HTTPMethod() != method) continue;
        auto address = URLAddress::parse(http->request().url());
        if (address && address->path == path) http->cancel();
    }
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::request(const std::string& method,
                                                                           const std::string& URLString,
                                                                           const Value& parameters,
                                                                           HTTPRequestOperation::Success success,
                                                                           HTTPRequestOperation::Failure failure) {
    URLRequest request = requestWithMethod(method, URLString, parameters);
    auto operation = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
    queue_->addOperation(operation);
    return operation;
}

}  // namespace plat
