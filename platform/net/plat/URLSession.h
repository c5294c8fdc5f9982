#pragma once
// A URL session: makes data, upload and download tasks for requests and
// delivers their events on one serial delegate queue. Loads go through the
// protocol handlers of the session's configuration and of the process-wide
// registry; http and https fall back to the built-in libcurl handler.
//
// Thread safety: every public member may be called from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <map>
#include <vector>

#include "plat/DispatchQueue.h"
#include "plat/RunLoop.h"
#include "plat/URLSessionConfiguration.h"
#include "plat/URLSessionDelegate.h"
#include "plat/URLSessionTask.h"

namespace plat {

class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    /// A process-wide session with the default configuration and no delegate.
    static std::shared_ptr<URLSession> sharedSession();

    /// A session; the delegate is held until the session is invalidated. With
    /// no queue the session makes a serial queue of its own.
    static std::shared_ptr<URLSession> sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                std::shared_ptr<URLSessionDelegate> delegate = nullptr,
                                                                std::shared_ptr<DispatchQueue> delegateQueue = nullptr);

    const URLSessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return delegateQueue_; }
    std::shared_ptr<URLSessionDelegate> delegate() const;

    std::string sessionDescription() const;
    void setSessionDescription(std::string text);

    std::shared_ptr<URLSessionDataTask> dataTaskWithRequest(const URLRequest& request,
                                                            URLSessionTask::DataCompletion completion = nullptr);
    std::shared_ptr<URLSessionUploadTask> uploadTaskWithRequest(const URLRequest& request, const Data& body,
                                                                URLSessionTask::DataCompletion completion = nullptr);
    /// Fails (returns null and fills `error`) when the file cannot be read.
    std::shared_ptr<URLSessionUploadTask> uploadTaskWithRequestFromFile(const URLRequest& request,
                                                                        const std::string& path,
                                                                        URLSessionTask::DataCompletion completion,
                                                                        Error* error);
    std::shared_ptr<URLSessionDownloadTask> downloadTaskWithRequest(
        const URLRequest& request, URLSessionTask::DownloadCompletion completion = nullptr);

    /// Cancels every running task and drops the delegate.
    void invalidateAndCancel();

    /// The thread that starts and stops registered protocol handlers (it runs
    /// a run loop); the built-in http(s) handler starts on the calling thread.
    static RunLoop& loadingLoop();

    /// A delegate "queue" that runs each event at once on the thread that
    /// reports it (one task's events still come one at a time and in order).
    /// For delegates that are thread safe and quick, such as the request
    /// operations', which saves a thread hop per event.
    static const std::shared_ptr<DispatchQueue>& inlineDelegateQueue();

private:
    friend class URLSessionTask;
    struct Tag {};

public:
    URLSession(Tag, URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
               std::shared_ptr<DispatchQueue> delegateQueue);

private:
    URLRequest prepared(const URLRequest& request) const;
    template <class T>
    std::shared_ptr<T> makeTask(URLSessionTask::Kind kind, const URLRequest& request);
    void track(const std::shared_ptr<URLSessionTask>& task);
    void taskDidFinish(std::uint64_t identifier);

    const URLSessionConfiguration configuration_;
    const std::shared_ptr<DispatchQueue> delegateQueue_;
    mutable std::mutex mutex_;
    std::shared_ptr<URLSessionDelegate> delegate_;
    std::string description_;
    std::map<std::uint64_t, std::shared_ptr<URLSessionTask>> tasks_;  // until they complete
    static std::atomic<std::uint64_t> nextIdentifier_;
};

}  // namespace plat
