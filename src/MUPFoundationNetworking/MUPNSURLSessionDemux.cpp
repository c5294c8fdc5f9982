#include "MUPFoundationNetworking/MUPNSURLSessionDemux.h"

#include "MUPFoundationNetworking/MUPOperationDispatchQueue.h"

// The session's delegate: holds the demultiplexer weakly, so the session does
// not keep it alive.
class MUPNSURLSessionDemux::Forwarder final : public plat::URLSessionDelegate {
public:
    explicit Forwarder(std::weak_ptr<MUPNSURLSessionDemux> demux) : demux_(std::move(demux)) {}

    void willPerformHTTPRedirection(plat::URLSession& s, plat::URLSessionTask& t,
                                    const std::shared_ptr<plat::HTTPURLResponse>& r, const plat::URLRequest& n,
                                    std::function<void(std::optional<plat::URLRequest>)> c) override {
        if (auto d = demux_.lock()) return d->willPerformHTTPRedirection(s, t, r, n, std::move(c));
        c(n);
    }
    void didSendBodyData(plat::URLSession& s, plat::URLSessionTask& t, std::int64_t a, std::int64_t b,
                         std::int64_t e) override {
        if (auto d = demux_.lock()) d->didSendBodyData(s, t, a, b, e);
    }
    void didCompleteWithError(plat::URLSession& s, plat::URLSessionTask& t,
                              const std::optional<plat::Error>& e) override {
        if (auto d = demux_.lock()) d->didCompleteWithError(s, t, e);
    }
    void didReceiveResponse(plat::URLSession& s, plat::URLSessionDataTask& t,
                            const std::shared_ptr<plat::URLResponse>& r,
                            std::function<void(plat::URLSessionResponseDisposition)> c) override {
        if (auto d = demux_.lock()) return d->didReceiveResponse(s, t, r, std::move(c));
        c(plat::URLSessionResponseDisposition::Allow);
    }
    void didReceiveData(plat::URLSession& s, plat::URLSessionDataTask& t, const plat::Data& data) override {
        if (auto d = demux_.lock()) d->didReceiveData(s, t, data);
    }

private:
    std::weak_ptr<MUPNSURLSessionDemux> demux_;
};

namespace {

std::shared_ptr<plat::URLSessionDataTask> dataTaskOf(plat::URLSessionTask& task) {
    return std::static_pointer_cast<plat::URLSessionDataTask>(task.shared_from_this());
}

}  // namespace

std::shared_ptr<MUPNSURLSessionDemux> MUPNSURLSessionDemux::init() { return initWithConfiguration(std::nullopt); }

std::shared_ptr<MUPNSURLSessionDemux> MUPNSURLSessionDemux::initWithConfiguration(
    std::optional<plat::URLSessionConfiguration> configuration) {
    auto demux = std::make_shared<MUPNSURLSessionDemux>(
        Tag{},
        configuration ? std::move(*configuration) : plat::URLSessionConfiguration::defaultSessionConfiguration());
    demux->session_ =
        plat::URLSession::sessionWithConfiguration(demux->configuration_, std::make_shared<Forwarder>(demux),
                                                   MUPOperationDispatchQueue::make(demux->sessionDelegateQueue_));
    demux->session_->setSessionDescription(kName);
    return demux;
}

MUPNSURLSessionDemux::MUPNSURLSessionDemux(Tag, plat::URLSessionConfiguration configuration)
    : configuration_(std::move(configuration)), sessionDelegateQueue_(plat::OperationQueue::make(kName)) {
    sessionDelegateQueue_->setMaxConcurrentOperationCount(1);
}

MUPNSURLSessionDemux::~MUPNSURLSessionDemux() {
    if (session_) session_->invalidateAndCancel();
}

std::shared_ptr<plat::URLSessionDataTask> MUPNSURLSessionDemux::dataTaskWithRequest(
    const plat::URLRequest& request, std::shared_ptr<plat::URLSessionDelegate> delegate,
    std::vector<std::string> modes) {
    if (modes.empty()) modes.emplace_back(MUPNSURLSessionDemuxTaskInfo::kDefaultRunLoopMode);
    auto task = session_->dataTaskWithRequest(request);
    auto info = MUPNSURLSessionDemuxTaskInfo::initWithTask(task, std::move(delegate), std::move(modes));
    std::lock_guard<std::mutex> hold(lock_);
    taskInfoByTaskID_[task->taskIdentifier()] = std::move(info);
    return task;
}

std::shared_ptr<MUPNSURLSessionDemuxTaskInfo> MUPNSURLSessionDemux::taskInfoForTask(
    const plat::URLSessionTask& task) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = taskInfoByTaskID_.find(task.taskIdentifier());
    return it == taskInfoByTaskID_.end() ? nullptr : it->second;
}

std::size_t MUPNSURLSessionDemux::taskInfoCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return taskInfoByTaskID_.size();
}

void MUPNSURLSessionDemux::willPerformHTTPRedirection(plat::URLSession& session, plat::URLSessionTask& task,
                                                      const std::shared_ptr<plat::HTTPURLResponse>& response,
                                                      const plat::URLRequest& newRequest,
                                                      std::function<void(std::optional<plat::URLRequest>)> completion) {
    auto info = taskInfoForTask(task);
    auto delegate = info ? info->delegate() : nullptr;
    if (!delegate) return completion(newRequest);
    auto s = session.shared_from_this();
    auto t = task.shared_from_this();
    info->performBlock([delegate, s, t, response, newRequest, completion = std::move(completion)] {
        delegate->willPerformHTTPRedirection(*s, *t, response, newRequest, completion);
    });
}

void MUPNSURLSessionDemux::didSendBodyData(plat::URLSession& session, plat::URLSessionTask& task,
                                           std::int64_t bytesSent, std::int64_t totalBytesSent,
                                           std::int64_t totalBytesExpectedToSend) {
    auto info = taskInfoForTask(task);
    auto delegate = info ? info->delegate() : nullptr;
    if (!delegate) return;
    auto s = session.shared_from_this();
    auto t = task.shared_from_this();
    info->performBlock([=] { delegate->didSendBodyData(*s, *t, bytesSent, totalBytesSent, totalBytesExpectedToSend); });
}

void MUPNSURLSessionDemux::didCompleteWithError(plat::URLSession& session, plat::URLSessionTask& task,
                                                const std::optional<plat::Error>& error) {
    std::shared_ptr<MUPNSURLSessionDemuxTaskInfo> info;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = taskInfoByTaskID_.find(task.taskIdentifier());
        if (it == taskInfoByTaskID_.end()) return;
        info = std::move(it->second);
        taskInfoByTaskID_.erase(it);
    }
    auto delegate = info->delegate();
    if (!delegate) {
        info->invalidate();
        return;
    }
    auto s = session.shared_from_this();
    auto t = task.shared_from_this();
    info->performBlock([info, delegate, s, t, error] {
        delegate->didCompleteWithError(*s, *t, error);
        info->invalidate();
    });
}

void MUPNSURLSessionDemux::didReceiveResponse(plat::URLSession& session, plat::URLSessionDataTask& task,
                                              const std::shared_ptr<plat::URLResponse>& response,
                                              std::function<void(plat::URLSessionResponseDisposition)> completion) {
    auto info = taskInfoForTask(task);
    auto delegate = info ? info->delegate() : nullptr;
    if (!delegate) return completion(plat::URLSessionResponseDisposition::Allow);
    auto s = session.shared_from_this();
    auto t = dataTaskOf(task);
    info->performBlock([delegate, s, t, response, completion = std::move(completion)] {
        delegate->didReceiveResponse(*s, *t, response, completion);
    });
}

void MUPNSURLSessionDemux::didReceiveData(plat::URLSession& session, plat::URLSessionDataTask& task,
                                          const plat::Data& data) {
    auto info = taskInfoForTask(task);
    auto delegate = info ? info->delegate() : nullptr;
    if (!delegate) return;
    auto s = session.shared_from_this();
    auto t = dataTaskOf(task);
    info->performBlock([delegate, s, t, data] { delegate->didReceiveData(*s, *t, data); });
}
