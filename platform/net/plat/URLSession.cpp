#include "plat/URLSession.h"

#include <algorithm>

#include "plat/BodyStream.h"

namespace plat {

std::atomic<std::uint64_t> URLSession::nextIdentifier_{1};

URLSession::URLSession(Tag, URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
                       std::shared_ptr<DispatchQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegateQueue_(delegateQueue ? std::move(delegateQueue) : DispatchQueue::makeSerial("plat.urlsession.delegate")),
      delegate_(std::move(delegate)) {}

std::shared_ptr<URLSession> URLSession::sharedSession() {
    static const std::shared_ptr<URLSession> session =
        sessionWithConfiguration(URLSessionConfiguration::defaultSessionConfiguration());
    return session;
}

std::shared_ptr<URLSession> URLSession::sessionWithConfiguration(URLSessionConfiguration configuration,
                                                                 std::shared_ptr<URLSessionDelegate> delegate,
                                                                 std::shared_ptr<DispatchQueue> delegateQueue) {
    return std::make_shared<URLSession>(Tag{}, std::move(configuration), std::move(delegate), std::move(delegateQueue));
}

namespace {
class InlineDispatchQueue final : public DispatchQueue {
public:
    InlineDispatchQueue() : DispatchQueue("plat.urlsession.inline") {}
    bool isSerial() const override { return true; }
    void async(Block block) override { block(); }
    void sync(const Block& block) override { block(); }
};
}  // namespace

const std::shared_ptr<DispatchQueue>& URLSession::inlineDelegateQueue() {
    static const std::shared_ptr<DispatchQueue> queue = std::make_shared<InlineDispatchQueue>();
    return queue;
}

RunLoop& URLSession::loadingLoop() {
    static const std::shared_ptr<RunLoop> loop = RunLoop::spawnThread("plat.url.loading");
    return *loop;
}

std::shared_ptr<URLSessionDelegate> URLSession::delegate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delegate_;
}

std::string URLSession::sessionDescription() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return description_;
}

void URLSession::setSessionDescription(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = std::move(text);
}

URLRequest URLSession::prepared(const URLRequest& request) const {
    URLRequest r(request);
    for (const auto& [name, value] : configuration_.HTTPAdditionalHeaders) {
        if (!r.valueForHTTPHeaderField(name)) r.setValueForHTTPHeaderField(value, name);
    }
    if (r.timeoutInterval() == URLRequest::kDefaultTimeoutInterval) {
        r.setTimeoutInterval(configuration_.timeoutIntervalForRequest);
    }
    return r;
}

void URLSession::track(const std::shared_ptr<URLSessionTask>& task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_[task->taskIdentifier()] = task;
}

void URLSession::taskDidFinish(std::uint64_t identifier) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.erase(identifier);
}

template <class T>
std::shared_ptr<T> URLSession::makeTask(URLSessionTask::Kind kind, const URLRequest& request) {
    std::shared_ptr<T> task(new T(kind, nextIdentifier_++, shared_from_this(), prepared(request)));
    track(task);
    return task;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTaskWithRequest(const URLRequest& request,
                                                                    URLSessionTask::DataCompletion completion) {
    auto task = makeTask<URLSessionDataTask>(URLSessionTask::Kind::Data, request);
    task->setCompletion(std::move(completion), nullptr);
    return task;
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTaskWithRequest(const URLRequest& request, const Data& body,
                                                                        URLSessionTask::DataCompletion completion) {
    URLRequest r(request);
    r.setHTTPBody(body);
    auto task = makeTask<URLSessionUploadTask>(URLSessionTask::Kind::Upload, r);
    task->setCompletion(std::move(completion), nullptr);
    return task;
}

std::shared_ptr<URLSessionUploadTask> URLSession::uploadTaskWithRequestFromFile(
    const URLRequest& request, const std::string& path, URLSessionTask::DataCompletion completion, Error* error) {
    auto stream = FileBodyStream::open(path);
    if (!stream.ok()) {
        if (error) *error = stream.error();
        return nullptr;
    }
    URLRequest r(request);
    r.setHTTPBodyStream(std::move(stream.value()));
    auto task = makeTask<URLSessionUploadTask>(URLSessionTask::Kind::Upload, r);
    task->setCompletion(std::move(completion), nullptr);
    return task;
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTaskWithRequest(
    const URLRequest& request, URLSessionTask::DownloadCompletion completion) {
    auto task = makeTask<URLSessionDownloadTask>(URLSessionTask::Kind::Download, request);
    task->setCompletion(nullptr, std::move(completion));
    return task;
}

void URLSession::invalidateAndCancel() {
    std::map<std::uint64_t, std::shared_ptr<URLSessionTask>> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks.swap(tasks_);
    }
    for (auto& [id, task] : tasks) task->cancel();
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_.reset();
}

}  // namespace plat
