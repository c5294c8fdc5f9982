#pragma once
// One load of a URL session: picks a protocol handler for its request, runs
// it on the loading thread, follows redirects through the loading system
// (each new address is checked again), and reports to its delegate (its own,
// else the session's) and completion handler on the session's delegate
// queue.
//
// Thread safety: every public member may be called from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/URLProtocol.h"
#include "plat/URLRequest.h"
#include "plat/URLResponse.h"
#include "plat/URLSessionDelegate.h"

namespace plat {

class URLSession;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
public:
    enum class State { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };
    enum class Kind { Data, Upload, Download };
    using DataCompletion = std::function<void(const Data& data, const std::shared_ptr<URLResponse>& response,
                                              const std::optional<Error>& error)>;
    using DownloadCompletion = std::function<void(
        const std::string& location, const std::shared_ptr<URLResponse>& response, const std::optional<Error>& error)>;

    virtual ~URLSessionTask();

    std::uint64_t taskIdentifier() const { return identifier_; }
    Kind kind() const { return kind_; }
    const URLRequest& originalRequest() const { return original_; }
    URLRequest currentRequest() const;
    std::shared_ptr<URLResponse> response() const;
    State state() const;
    std::optional<Error> error() const;

    std::int64_t countOfBytesReceived() const { return received_; }
    std::int64_t countOfBytesSent() const { return sent_; }
    std::int64_t countOfBytesExpectedToSend() const { return expectedToSend_; }
    std::int64_t countOfBytesExpectedToReceive() const { return expectedToReceive_; }

    std::string taskDescription() const;
    void setTaskDescription(std::string text);

    /// A delegate for this task alone (held until the task completes); it
    /// takes the place of the session's delegate.
    void setDelegate(std::shared_ptr<URLSessionDelegate> delegate);

    /// Starts a suspended task; does nothing otherwise.
    void resume();
    /// Stops the load; the task completes with the cancellation error
    /// (NSURLErrorDomain -999) unless it had completed already.
    void cancel();

protected:
    URLSessionTask(Kind kind, std::uint64_t identifier, std::shared_ptr<URLSession> session, URLRequest request);

private:
    friend class URLSession;
    class Client;

    void setCompletion(DataCompletion data, DownloadCompletion download);
    void startLoad(URLRequest request);
    void startProtocol(const URLProtocolClass& protocolClass, URLRequest request);
    void stopProtocol();
    static void stopLoading(std::shared_ptr<URLProtocol> protocol);
    void post(std::function<void(URLSession&, URLSessionDelegate*)> event);
    void finish(std::optional<Error> error);

    // Protocol events.
    void onRedirect(URLProtocol& protocol, const URLRequest& request, std::shared_ptr<URLResponse> response);
    void onResponse(URLProtocol& protocol, std::shared_ptr<URLResponse> response);
    void onData(URLProtocol& protocol, const std::uint8_t* bytes, std::size_t length);
    void onSent(URLProtocol& protocol, std::int64_t sent, std::int64_t total, std::int64_t expected);
    void onFinish(URLProtocol& protocol, std::optional<Error> error);
    bool isCurrentProtocol(const URLProtocol& protocol) const;

    const Kind kind_;
    const std::uint64_t identifier_;
    const URLRequest original_;

    mutable std::mutex mutex_;             // guards the fields below
    std::shared_ptr<URLSession> session_;  // held while the task runs
    URLRequest current_;
    std::shared_ptr<URLResponse> response_;
    std::optional<Error> error_;
    State state_ = State::Suspended;
    std::string description_;
    std::shared_ptr<URLSessionDelegate> delegate_;
    std::shared_ptr<URLProtocol> protocol_;
    std::shared_ptr<Client> client_;
    int redirects_ = 0;
    DataCompletion dataCompletion_;
    DownloadCompletion downloadCompletion_;
    Data collected_;             // body for a completion handler
    std::FILE* file_ = nullptr;  // download target
    std::string filePath_;

    std::atomic<std::int64_t> received_{0};
    std::atomic<std::int64_t> sent_{0};
    std::atomic<std::int64_t> expectedToSend_{-1};
    std::atomic<std::int64_t> expectedToReceive_{-1};
};

class URLSessionDataTask : public URLSessionTask {
protected:
    using URLSessionTask::URLSessionTask;
    friend class URLSession;
};

class URLSessionUploadTask final : public URLSessionDataTask {
    using URLSessionDataTask::URLSessionDataTask;
    friend class URLSession;
};

class URLSessionDownloadTask final : public URLSessionTask {
    using URLSessionTask::URLSessionTask;
    friend class URLSession;
};

}  // namespace plat
