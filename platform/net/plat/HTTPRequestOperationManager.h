#pragma once
// The request-operation HTTP client: a base URL, a request serializer, a
// response reader, and an operation queue (of width 2 unless set) on which
// the operations it makes run. Subclasses change the operations it makes
// (makeOperation) and what happens around them.
//
// Thread safety: the settings are meant to be made before requests are sent;
// making and queueing operations is safe from any thread.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/HTTPRequestOperation.h"
#include "plat/HTTPRequestSerializer.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Object.h"
#include "plat/OperationQueue.h"
#include "plat/SecurityPolicy.h"

namespace plat {

class HTTPRequestOperationManager : public Object {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = 2;

    static std::shared_ptr<HTTPRequestOperationManager> manager();
    /// A manager for a base URL (absolute; nullopt for none).
    static std::shared_ptr<HTTPRequestOperationManager> initWithBaseURL(std::optional<std::string> baseURL);
    ~HTTPRequestOperationManager() override;

    std::string className() const override { return "HTTPRequestOperationManager"; }

    const std::optional<std::string>& baseURL() const { return baseURL_; }

    std::shared_ptr<HTTPRequestSerializer> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer);
    std::shared_ptr<HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);

    const std::shared_ptr<OperationQueue>& operationQueue() const { return queue_; }

    std::shared_ptr<SecurityPolicy> securityPolicy() const;
    void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);
    std::optional<URLCredential> credential() const;
    void setCredential(std::optional<URLCredential> credential);
    bool shouldUseCredentialStorage() const;
    void setShouldUseCredentialStorage(bool use);
    /// Where callbacks run; the main queue when none is set.
    std::shared_ptr<DispatchQueue> completionQueue() const;
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchGroup> completionGroup() const;
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group);

    /// The absolute text of `URLString` resolved against the base URL, or
    /// `URLString` itself when no URL can be formed.
    std::string absoluteURLString(const std::string& URLString) const;

    /// A new operation for the request with the manager's reader, credential
    /// settings, security policy and completion queue and group, its callbacks
    /// set; not yet queued.
    std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationWithRequest(const URLRequest& request,
                                                                          HTTPRequestOperation::Success success,
                                                                          HTTPRequestOperation::Failure failure);

    /// The request for `method`, the address of `URLString` resolved against the
    /// base URL and `parameters`, as the request serializer builds it. Every
    /// request the manager sends is built here, so subclasses can adjust them.
    virtual URLRequest requestWithMethod(const std::string& method, const std::string& URLString,
                                         const Value& parameters);

    /// Cancels the queued and running operations whose request has `method`
    /// and whose address has the path `path`.
    void cancelAllHTTPOperationsWithMethod(const std::string& method, const std::string& path);

    /// Builds, queues and answers an operation of `method` (query parameters
    /// for GET, HEAD and DELETE, a body otherwise, by the request serializer).
    std::shared_ptr<HTTPRequestOperation> request(const std::string& method, const std::string& URLString,
                                                  const Value& parameters, HTTPRequestOperation::Success success,
                                                  HTTPRequestOperation::Failure failure);

protected:
    explicit HTTPRequestOperationManager(std::optional<std::string> baseURL);
    /// Makes the operation object for a request (subclasses make their own kind).
    virtual std::shared_ptr<HTTPRequestOperation> makeOperation(const URLRequest& request);
    /// Gives a new operation the manager's settings (everything but callbacks).
    void configureOperation(HTTPRequestOperation& operation) const;

private:
    const std::optional<std::string> baseURL_;
    const std::shared_ptr<OperationQueue> queue_;
    mutable std::mutex mutex_;
    std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<HTTPResponseSerializer> responseSerializer_;
    std::shared_ptr<SecurityPolicy> securityPolicy_;
    std::optional<URLCredential> credential_;
    bool useCredentialStorage_ = true;
    std::shared_ptr<DispatchQueue> completionQueue_;
    std::shared_ptr<DispatchGroup> completionGroup_;
};

}  // namespace plat
