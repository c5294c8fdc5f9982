#include "plat/HTTPRequestOperation.h"

#include "plat/HTTPURLProtocol.h"
#include "plat/URLError.h"

namespace plat {

class HTTPRequestOperation::TaskDelegate final : public URLSessionDelegate {
public:
    explicit TaskDelegate(std::weak_ptr<HTTPRequestOperation> op) : op_(std::move(op)) {}

    void didReceiveResponse(URLSession&, URLSessionDataTask&, const std::shared_ptr<URLResponse>& response,
                            std::function<void(URLSessionResponseDisposition)> completion) override {
        if (auto op = op_.lock()) {
            std::lock_guard<std::mutex> lock(op->mutex_);
            op->response_ = response;
        }
        completion(URLSessionResponseDisposition::Allow);
    }

    void didReceiveData(URLSession&, URLSessionDataTask& task, const Data& data) override {
        auto op = op_.lock();
        if (!op) return;
        std::int64_t total;
        {
            std::lock_guard<std::mutex> lock(op->mutex_);
            op->data_.insert(op->data_.end(), data.begin(), data.end());
            total = static_cast<std::int64_t>(op->data_.size());
        }
        op->deliverProgress(false, data.size(), total, task.countOfBytesExpectedToReceive());
    }

    void didSendBodyData(URLSession&, URLSessionTask&, std::int64_t sent, std::int64_t total,
                         std::int64_t expected) override {
        if (auto op = op_.lock()) op->deliverProgress(true, static_cast<std::uint64_t>(sent), total, expected);
    }

    void didCompleteWithError(URLSession&, URLSessionTask& task, const std::optional<Error>& error) override {
        if (auto op = op_.lock()) op->taskDidComplete(task.response(), error);
    }

private:
    std::weak_ptr<HTTPRequestOperation> op_;
};

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::initWithRequest(URLRequest request) {
    return std::make_shared<HTTPRequestOperation>(std::move(request));
}

HTTPRequestOperation::HTTPRequestOperation(URLRequest request) : request_(std::move(request)) {}

HTTPRequestOperation::~HTTPRequestOperation() = default;

const std::shared_ptr<URLSession>& HTTPRequestOperation::operationSession() {
    static const std::shared_ptr<URLSession> session = [] {
        auto s = URLSession::sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration(), nullptr,
                                                      URLSession::inlineDelegateQueue());
        s->setSessionDescription("plat.http.operations");
        return s;
    }();
    return session;
}

std::shared_ptr<URLResponse> HTTPRequestOperation::response() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

std::shared_ptr<HTTPURLResponse> HTTPRequestOperation::HTTPResponse() const {
    return std::dynamic_pointer_cast<HTTPURLResponse>(response());
}

Data HTTPRequestOperation::responseData() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
}

std::string HTTPRequestOperation::responseString() const { return stringFromData(responseData()); }

std::shared_ptr<HTTPResponseSerializer> HTTPRequestOperation::responseSerializer() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serializer_;
}

void HTTPRequestOperation::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer) {
    std::lock_guard<std::mutex> lock(mutex_);
    serializer_ = std::move(serializer);
}

std::shared_ptr<DispatchQueue> HTTPRequestOperation::completionQueue() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completionQueue_;
}

void HTTPRequestOperation::setCompletionQueue(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard<std::mutex> lock(mutex_);
    completionQueue_ = std::move(queue);
}

std::shared_ptr<DispatchGroup> HTTPRequestOperation::completionGroup() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completionGroup_;
}

void HTTPRequestOperation::setCompletionGroup(std::shared_ptr<DispatchGroup> group) {
    std::lock_guard<std::mutex> lock(mutex_);
    completionGroup_ = std::move(group);
}

void HTTPRequestOperation::setUploadProgressBlock(Progress block) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploadProgress_ = std::move(block);
}

void HTTPRequestOperation::setDownloadProgressBlock(Progress block) {
    std::lock_guard<std::mutex> lock(mutex_);
    downloadProgress_ = std::move(block);
}

std::optional<URLCredential> HTTPRequestOperation::credential() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return credential_;
}

void HTTPRequestOperation::setCredential(std::optional<URLCredential> credential) {
    std::lock_guard<std::mutex> lock(mutex_);
    credential_ = std::move(credential);
}

bool HTTPRequestOperation::shouldUseCredentialStorage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return useCredentialStorage_;
}

void HTTPRequestOperation::setShouldUseCredentialStorage(bool use) {
    std::lock_guard<std::mutex> lock(mutex_);
    useCredentialStorage_ = use;
}

std::shared_ptr<SecurityPolicy> HTTPRequestOperation::securityPolicy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return securityPolicy_;
}

void HTTPRequestOperation::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy) {
    std::lock_guard<std::mutex> lock(mutex_);
    securityPolicy_ = std::move(policy);
}

bool HTTPRequestOperation::loadsOnCallingThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loadsOnCallingThread_;
}

void HTTPRequestOperation::setLoadsOnCallingThread(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadsOnCallingThread_ = on;
}

std::shared_ptr<DispatchQueue> HTTPRequestOperation::deliveryQueue() const {
    auto queue = completionQueue();
    return queue ? queue : DispatchQueue::main();
}

void HTTPRequestOperation::main() {
    URLRequest request(request_);
    std::shared_ptr<URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (isCancelled()) {
            loadError_ = makeURLError(URLErrorCancelled, request_.url(), "cancelled");
        } else {
            if (credential_) {
                request.setPropertyForKey(Value(credential_->user), HTTPURLProtocol::kCredentialUserProperty);
                request.setPropertyForKey(Value(credential_->password), HTTPURLProtocol::kCredentialPasswordProperty);
            }
            if (loadsOnCallingThread_)
                request.setPropertyForKey(Value(true), HTTPURLProtocol::kLoadOnCallingThreadProperty);
            if (securityPolicy_ && !securityPolicy_->additionalTrustedCAFile().empty()) {
                request.setPropertyForKey(Value(securityPolicy_->additionalTrustedCAFile()),
                                          HTTPURLProtocol::kTrustedCAFileProperty);
            }
            task = operationSession()->dataTaskWithRequest(request);
            task->setDelegate(
                std::make_shared<TaskDelegate>(std::static_pointer_cast<HTTPRequestOperation>(shared_from_this())));
            task_ = task;
        }
    }
    if (!task) {
        finish();
        return;
    }
    task->resume();
    if (isCancelled()) task->cancel();
}

void HTTPRequestOperation::cancel() {
    Operation::cancel();
    std::shared_ptr<URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task = task_;
        if (!task && !loadError_) loadError_ = makeURLError(URLErrorCancelled, request_.url(), "cancelled");
    }
    if (task) task->cancel();
}

void HTTPRequestOperation::taskDidComplete(std::shared_ptr<URLResponse> response, std::optional<Error> error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (response) response_ = std::move(response);
        loadError_ = std::move(error);
        task_.reset();
    }
    finish();
}

void HTTPRequestOperation::deliverProgress(bool upload, std::uint64_t bytes, std::int64_t total,
                                           std::int64_t expected) {
    Progress block;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block = upload ? uploadProgress_ : downloadProgress_;
    }
    if (!block) return;
    deliveryQueue()->async([block, bytes, total, expected] { block(bytes, total, expected); });
}

Value HTTPRequestOperation::responseObject() {
    std::lock_guard<std::mutex> reading(readMutex_);
    std::shared_ptr<HTTPResponseSerializer> serializer;
    std::shared_ptr<URLResponse> response;
    Data data;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (responseObjectRead_ || !isFinished() || !response_) return responseObject_;
        serializer = serializer_;
        response = response_;
        data = data_;
    }
    Error error;
    if (!serializer) {
        static const auto raw = HTTPResponseSerializer::serializer();
        serializer = raw;
    }
    Value object = serializer->responseObjectForResponse(response, data, &error);
    std::lock_guard<std::mutex> lock(mutex_);
    responseObject_ = std::move(object);
    if (!error.domain().empty()) serializationError_ = std::move(error);
    responseObjectRead_ = true;
    return responseObject_;
}

std::optional<Error> HTTPRequestOperation::error() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (serializationError_) return serializationError_;
    return loadError_;
}

void HTTPRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure) {
    std::weak_ptr<HTTPRequestOperation> weak = std::static_pointer_cast<HTTPRequestOperation>(shared_from_this());
    setCompletionBlock([weak, success = std::move(success), failure = std::move(failure)] {
        auto self = weak.lock();
        if (!self) return;
        auto group = self->completionGroup();
        if (group) group->enter();
        DispatchQueue::global()->async([self, group, success, failure] {
            Value object = self->responseObject();
            std::optional<Error> error = self->error();
            self->deliveryQueue()->async([self, group, success, failure, object, error] {
                if (error) {
                    if (failure) failure(self, *error);
                } else if (success) {
                    success(self, object);
                }
                if (group) group->leave();
            });
        });
    });
}

}  // namespace plat
