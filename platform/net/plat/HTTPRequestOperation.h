#pragma once
// An HTTP request as an operation: it loads its request through the URL
// loading system when started (by a queue, or directly for a synchronous
// call), collects the response and body, and reads the response object
// through its response reader the first time it is asked for.
//
// States are those of plat::Operation: ready, executing, finished, and
// cancelled at any time. A cancelled operation stops its load and finishes
// with the loading system's cancellation error (NSURLErrorDomain -999).
//
// Callbacks set with setCompletionBlockWithSuccess run on the completion
// queue (the main queue when none is set), after the response object has
// been read on a background queue; progress callbacks run on the same queue.
//
// Thread safety: every public member may be called from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/DispatchGroup.h"
#include "plat/DispatchQueue.h"
#include "plat/Error.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/HTTPURLResponse.h"
#include "plat/Operation.h"
#include "plat/SecurityPolicy.h"
#include "plat/URLRequest.h"
#include "plat/URLSession.h"

namespace plat {

struct URLCredential {
    std::string user;
    std::string password;
};

class HTTPRequestOperation : public Operation {
public:
    using Success = std::function<void(const std::shared_ptr<HTTPRequestOperation>&, const Value&)>;
    using Failure = std::function<void(const std::shared_ptr<HTTPRequestOperation>&, const Error&)>;
    /// (bytes of this step, total so far, total expected or -1).
    using Progress = std::function<void(std::uint64_t, std::int64_t, std::int64_t)>;

    static std::shared_ptr<HTTPRequestOperation> initWithRequest(URLRequest request);
    explicit HTTPRequestOperation(URLRequest request);
    ~HTTPRequestOperation() override;

    std::string className() const override { return "HTTPRequestOperation"; }
    bool isAsynchronous() const override { return true; }
    void cancel() override;

    const URLRequest& request() const { return request_; }
    std::shared_ptr<URLResponse> response() const;
    std::shared_ptr<HTTPURLResponse> HTTPResponse() const;
    Data responseData() const;
    /// The body as UTF-8 text (empty before the body arrived).
    std::string responseString() const;

    /// The body read through the response reader; read once, then kept. A
    /// reader error becomes the operation's error.
    Value responseObject();

    /// The reader's error when reading the body failed, else the load's error.
    virtual std::optional<Error> error();

    /// The reader of the body; null means the raw data reader.
    std::shared_ptr<HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);

    /// Success when error() is empty after the body was read, failure otherwise.
    void setCompletionBlockWithSuccess(Success success, Failure failure);

    std::shared_ptr<DispatchQueue> completionQueue() const;
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchGroup> completionGroup() const;
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group);

    void setUploadProgressBlock(Progress block);
    void setDownloadProgressBlock(Progress block);

    std::optional<URLCredential> credential() const;
    void setCredential(std::optional<URLCredential> credential);
    bool shouldUseCredentialStorage() const;
    void setShouldUseCredentialStorage(bool use);
    std::shared_ptr<SecurityPolicy> securityPolicy() const;
    void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);

    /// For operations started directly by a thread that then waits for them:
    /// the built-in http(s) handler runs the transfer on that thread, so start()
    /// returns with the load done (registered protocol handlers still load on
    /// their own thread). Set before start().
    bool loadsOnCallingThread() const;
    void setLoadsOnCallingThread(bool on);

    /// The session that loads every operation's request.
    static const std::shared_ptr<URLSession>& operationSession();

protected:
    void main() override;
    /// Hands one step to the upload or download progress block, when one is
    /// set, on the completion queue. Subclasses that run their own transfer
    /// report through it.
    void deliverProgress(bool upload, std::uint64_t bytes, std::int64_t total, std::int64_t expected);

private:
    class TaskDelegate;
    friend class TaskDelegate;
    void taskDidComplete(std::shared_ptr<URLResponse> response, std::optional<Error> error);
    std::shared_ptr<DispatchQueue> deliveryQueue() const;

    const URLRequest request_;
    mutable std::mutex mutex_;  // guards the fields below
    std::shared_ptr<URLSessionDataTask> task_;
    std::shared_ptr<URLResponse> response_;
    Data data_;
    std::optional<Error> loadError_;
    bool responseObjectRead_ = false;
    Value responseObject_;
    std::optional<Error> serializationError_;
    std::shared_ptr<HTTPResponseSerializer> serializer_;
    std::shared_ptr<DispatchQueue> completionQueue_;
    std::shared_ptr<DispatchGroup> completionGroup_;
    Progress uploadProgress_;
    Progress downloadProgress_;
    std::optional<URLCredential> credential_;
    bool useCredentialStorage_ = true;
    std::shared_ptr<SecurityPolicy> securityPolicy_;
    bool loadsOnCallingThread_ = false;
    std::mutex readMutex_;  // one reader of the response object at a time
};

}  // namespace plat
