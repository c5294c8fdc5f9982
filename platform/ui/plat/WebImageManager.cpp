#include "plat/WebImageManager.h"

#include "plat/DispatchQueue.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/HTTPURLResponse.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/StringUtils.h"
#include "plat/URLComponents.h"
#include "plat/URLError.h"
#include "plat/URLSession.h"
#include "plat/URLSessionConfiguration.h"

#include <algorithm>
#include <condition_variable>

namespace plat {

namespace {

bool isWebAddress(const std::string& url) {
    auto components = URLComponents::componentsWithString(url);
    if (!components || !components->scheme() || !components->host() || components->host()->empty()) return false;
    const std::string scheme = lowercase(*components->scheme());
    return scheme == "http" || scheme == "https";
}

}  // namespace

// One caller of a download: its callbacks, or the waiter of a blocking load.
struct WebImageManager::Caller {
    Progress progress;
    Completed completed;
    std::function<void(const WebImageResult&)> syncDone;  // blocking loads: answered on the loading thread
    std::uint64_t options = 0;
    std::atomic<bool> cancelled{false};
};

// One download of one address, shared by every caller that asked for it meanwhile.
struct WebImageManager::Job {
    std::string url;
    std::weak_ptr<WebImageManager> manager;        // the one that started it: its errors and failed list
    std::vector<std::shared_ptr<Caller>> callers;  // guarded by the queue's mutex
    std::shared_ptr<URLSessionDataTask> task;
    bool running = false;
    bool lowPriority() const {
        return std::all_of(callers.begin(), callers.end(),
                           [](auto& c) { return (c->options & WebImageOptions::LowPriority) != 0; });
    }
    std::uint64_t allOptions() const {
        std::uint64_t all = 0;
        for (auto& c : callers) all |= c->options;
        return all;
    }
    // Touched only on the task's delegate thread.
    Data body;
    std::int64_t expected = -1;
};

// The process's download queue.
struct WebImageManager::Queue {
    std::mutex mutex;  // guards jobs, waiting, running, maxRunning and every job's callers and running flag
    std::map<std::string, std::shared_ptr<Job>> jobs;  // by address, waiting or running
    std::vector<std::shared_ptr<Job>> waiting;
    int running = 0;
    int maxRunning = 6;
    std::atomic<double> timeout{15};
    std::atomic<std::uint64_t> requests{0};
    std::shared_ptr<URLSession> session = URLSession::sessionWithConfiguration(URLSessionConfiguration());
    NotificationCenter::Token backgroundObserver;
};

WebImageManager::Queue& WebImageManager::queue() {
    static Queue* q = [] {
        auto* made = new Queue;  // lives as long as the process: downloads may finish during exit
        made->backgroundObserver = NotificationCenter::defaultCenter().addObserver(
            kApplicationDidEnterBackgroundNotification, nullptr, [](const Notification&) {
                DispatchQueue::global()->async([] { ImageCache::sharedImageCache().cleanDisk(); });
                stopDownloads(false);
            });
        return made;
    }();
    return *q;
}

class WebImageManager::Operation : public WebImageOperation {
public:
    Operation(std::string url, std::shared_ptr<Caller> caller) : url_(std::move(url)), caller_(std::move(caller)) {}
    void setJob(const std::shared_ptr<Job>& job) {
        std::lock_guard lock(mutex_);
        job_ = job;
    }
    void cancel() override {
        if (caller_->cancelled.exchange(true)) return;
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            job = job_.lock();
        }
        if (job) removeCaller(job, caller_.get());
    }
    bool isCancelled() const override { return caller_->cancelled.load(); }
    const std::string& url() const override { return url_; }

private:
    const std::string url_;
    const std::shared_ptr<Caller> caller_;
    std::mutex mutex_;
    std::weak_ptr<Job> job_;
};

class WebImageManager::TaskDelegate : public URLSessionDelegate {
public:
    explicit TaskDelegate(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    void didReceiveResponse(URLSession&, URLSessionDataTask&, const std::shared_ptr<URLResponse>& response,
                            std::function<void(URLSessionResponseDisposition)> completion) override {
        if (response) job_->expected = response->expectedContentLength();
        completion(URLSessionResponseDisposition::Allow);
    }
    void didReceiveData(URLSession&, URLSessionDataTask&, const Data& data) override {
        job_->body.insert(job_->body.end(), data.begin(), data.end());
        jobReceived(job_, static_cast<std::int64_t>(job_->body.size()), job_->expected, job_->body);
    }
    void didCompleteWithError(URLSession&, URLSessionTask& task, const std::optional<Error>& error) override {
        jobFinished(job_, job_->body, std::dynamic_pointer_cast<HTTPURLResponse>(task.response()), error);
    }

private:
    std::shared_ptr<Job> job_;
};

WebImageManager::WebImageManager() { queue(); }

WebImageManager::~WebImageManager() = default;

std::shared_ptr<WebImageManager> WebImageManager::sharedManager() {
    static const std::shared_ptr<WebImageManager> manager = std::make_shared<WebImageManager>();
    return manager;
}

void WebImageManager::setDownloadTimeout(double seconds) { queue().timeout.store(seconds); }
double WebImageManager::downloadTimeout() { return queue().timeout.load(); }
std::uint64_t WebImageManager::requestCount() { return queue().requests.load(); }

size_t WebImageManager::waitingDownloadCount() {
    std::lock_guard lock(queue().mutex);
    return queue().waiting.size();
}

void WebImageManager::setMaxConcurrentDownloads(int n) {
    {
        std::lock_guard lock(queue().mutex);
        queue().maxRunning = std::max(1, n);
    }
    startWaiting();
}

Error WebImageManager::makeError(WebImageErrorCode code, const std::string& description) const {
    return Error::make(errorDomain(), code, description);
}

Error WebImageManager::errorForResponse(const std::shared_ptr<HTTPURLResponse>& response, const Data& body) const {
    Error error;
    HTTPResponseSerializer::serializer()->validateResponse(response.get(), body, &error);
    return error;
}

std::optional<WebImageResult> WebImageManager::answerWithoutDownload(const std::string& url, std::uint64_t options) {
    WebImageResult result;
    if (!isWebAddress(url)) {
        result.error = makeError(kWebImageErrorBadURL, "Not an http(s) image address.");
        return result;
    }
    const std::string key = cacheKeyForURL(url);
    if ((options & WebImageOptions::RefreshCached) == 0) {
        if (auto image = imageCache().imageFromMemoryCache(key))
            return WebImageResult{image, std::nullopt, ImageCacheType::Memory, ""};
        if (auto image = imageCache().imageFromDiskCache(key))
            return WebImageResult{image, std::nullopt, ImageCacheType::Disk, ""};
    }
    if ((options & WebImageOptions::RetryFailed) == 0 && isFailedURL(url)) {
        result.error = makeError(kWebImageErrorFailedBefore, "The image address failed before.");
        return result;
    }
    return std::nullopt;
}

std::shared_ptr<WebImageManager::Job> WebImageManager::join(const std::string& url,
                                                            const std::shared_ptr<Caller>& caller) {
    auto& q = queue();
    bool fresh = false;
    std::shared_ptr<Job> job;
    {
        std::lock_guard lock(q.mutex);
        if (caller->cancelled) return nullptr;
        auto& slot = q.jobs[url];
        if (!slot) {
            slot = std::make_shared<Job>();
            slot->url = url;
            slot->manager = std::static_pointer_cast<WebImageManager>(shared_from_this());
            q.waiting.push_back(slot);
            fresh = true;
        }
        slot->callers.push_back(caller);
        job = slot;
    }
    if (fresh) startWaiting();
    return job;
}

std::shared_ptr<WebImageOperation> WebImageManager::loadImageWithURL(const std::string& url, std::uint64_t options,
                                                                     Progress progress, Completed completed) {
    auto caller = std::make_shared<Caller>();
    caller->progress = std::move(progress);
    caller->completed = std::move(completed);
    caller->options = options;
    auto self = std::static_pointer_cast<WebImageManager>(shared_from_this());
    auto operation = std::make_shared<Operation>(url, caller);
    // Disk reads and decoding stay off the calling (main) thread.
    DispatchQueue::global()->async([self, url, options, caller, operation] {
        if (caller->cancelled) return;
        if (auto answer = self->answerWithoutDownload(url, options)) {
            DispatchQueue::main()->async([caller, answer = *answer, url] {
                if (!caller->cancelled && caller->completed) caller->completed(answer, true, url);
            });
            return;
        }
        if (auto job = self->join(url, caller)) operation->setJob(job);
    });
    return operation;
}

WebImageResult WebImageManager::downloadImageSync(const std::string& url, std::uint64_t options) {
    if (auto answer = answerWithoutDownload(url, options)) return *answer;
    auto caller = std::make_shared<Caller>();
    caller->options = options;
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    std::optional<WebImageResult> answer;
    caller->syncDone = [&](const WebImageResult& result) {
        std::lock_guard lock(doneMutex);
        answer = result;
        doneSignal.notify_all();
    };
    join(url, caller);
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return answer.has_value(); });
    return *answer;
}

void WebImageManager::startWaiting() {
    auto& q = queue();
    std::vector<std::shared_ptr<Job>> starting;
    {
        std::lock_guard lock(q.mutex);
        while (q.running < q.maxRunning && !q.waiting.empty()) {
            auto it = std::find_if(q.waiting.begin(), q.waiting.end(), [](auto& j) { return !j->lowPriority(); });
            if (it == q.waiting.end()) it = q.waiting.begin();
            auto job = *it;
            q.waiting.erase(it);
            job->running = true;
            ++q.running;
            URLRequest request(job->url, q.timeout.load(),
                               (job->allOptions() & WebImageOptions::UseURLCache)
                                   ? URLRequestCachePolicy::UseProtocolCachePolicy
                                   : URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
            request.setHTTPMethod("GET");
            job->task = q.session->dataTaskWithRequest(request);
            job->task->setDelegate(std::make_shared<TaskDelegate>(job));
            starting.push_back(job);
        }
    }
    for (auto& job : starting) {
        ++q.requests;
        job->task->resume();
    }
}

void WebImageManager::jobReceived(const std::shared_ptr<Job>& job, std::int64_t received, std::int64_t expected,
                                  const Data& partial) {
    std::vector<std::shared_ptr<Caller>> callers;
    {
        std::lock_guard lock(queue().mutex);
        callers = job->callers;
    }
    bool progressive = false;
    for (auto& c : callers) {
        if (c->cancelled) continue;
        if (c->progress) {
            DispatchQueue::main()->async([c, received, expected] {
                if (!c->cancelled) c->progress(received, expected);
            });
        }
        progressive = progressive || ((c->options & WebImageOptions::ProgressiveDownload) && c->completed);
    }
    // A partial image when what arrived so far decodes; the last chunk is the completion's.
    if (!progressive || (expected > 0 && received >= expected)) return;
    auto image = Image::imageWithData(partial);
    if (!image) return;
    const std::string url = job->url;
    for (auto& c : callers) {
        if (c->cancelled || !(c->options & WebImageOptions::ProgressiveDownload) || !c->completed) continue;
        DispatchQueue::main()->async([c, image, url] {
            if (!c->cancelled) c->completed(WebImageResult{image, std::nullopt, ImageCacheType::None, ""}, false, url);
        });
    }
}

WebImageResult WebImageManager::resultOf(const Data& body, const std::shared_ptr<HTTPURLResponse>& response,
                                         const std::optional<Error>& error, bool memoryOnly, const std::string& url) {
    WebImageResult result;
    if (response) result.responseURL = response->url();
    if (error) {
        result.error = error;
        // A cancelled download says nothing about the address.
        if (!(error->domain() == kURLErrorDomain && error->code() == URLErrorCancelled)) rememberFailure(url, true);
        return result;
    }
    if (Error statusError;
        !HTTPResponseSerializer::serializer()->validateResponse(response.get(), body, &statusError)) {
        result.error = errorForResponse(response, body);
    } else if (auto decoded = Image::decode(body); !decoded.ok()) {
        result.error = makeError(kWebImageErrorNotAnImage,
                                 "The answer is not an image: " + decoded.error().localizedDescription());
    } else {
        result.image = decoded.value();
        imageCache().storeImage(result.image, memoryOnly ? Data{} : body, cacheKeyForURL(url));
    }
    rememberFailure(url, result.error.has_value());
    return result;
}

void WebImageManager::jobFinished(const std::shared_ptr<Job>& job, const Data& body,
                                  const std::shared_ptr<HTTPURLResponse>& response, const std::optional<Error>& error) {
    auto& q = queue();
    bool memoryOnly = false;
    {
        std::lock_guard lock(q.mutex);
        memoryOnly = !job->callers.empty() && std::all_of(job->callers.begin(), job->callers.end(), [](auto& c) {
            return (c->options & WebImageOptions::CacheMemoryOnly) != 0;
        });
    }
    // The picture goes into the cache before the job leaves the table, so a load
    // of the same address in between joins the job or hits the cache.
    auto manager = job->manager.lock();
    if (!manager) manager = sharedManager();
    const WebImageResult result = manager->resultOf(body, response, error, memoryOnly, job->url);

    std::vector<std::shared_ptr<Caller>> callers;
    {
        std::lock_guard lock(q.mutex);
        if (auto it = q.jobs.find(job->url); it != q.jobs.end() && it->second == job) q.jobs.erase(it);
        if (job->running) --q.running;
        job->running = false;
        callers = std::move(job->callers);
        job->callers.clear();
    }
    startWaiting();

    const std::string url = job->url;
    for (auto& c : callers) {
        if (c->cancelled) continue;
        if (c->syncDone) {
            c->syncDone(result);
        } else if (c->completed) {
            DispatchQueue::main()->async([c, result, url] {
                if (!c->cancelled) c->completed(result, true, url);
            });
        }
    }
}

void WebImageManager::removeCaller(const std::shared_ptr<Job>& job, const Caller* caller) {
    auto& q = queue();
    std::shared_ptr<URLSessionDataTask> cancelling;
    {
        std::lock_guard lock(q.mutex);
        auto& list = job->callers;
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& c) { return c.get() == caller; }), list.end());
        if (!list.empty()) return;
        if (auto it = q.jobs.find(job->url); it != q.jobs.end() && it->second == job) q.jobs.erase(it);
        if (job->running) {
            cancelling = job->task;  // its completion gives the running slot back
        } else {
            q.waiting.erase(std::remove(q.waiting.begin(), q.waiting.end(), job), q.waiting.end());
        }
    }
    if (cancelling) cancelling->cancel();
}

void WebImageManager::stopDownloads(bool all) {
    auto& q = queue();
    std::vector<std::shared_ptr<URLSessionDataTask>> running;
    std::vector<std::shared_ptr<Job>> waiting;
    {
        std::lock_guard lock(q.mutex);
        for (auto it = q.jobs.begin(); it != q.jobs.end();) {
            const auto& job = it->second;
            if (!all && (job->allOptions() & WebImageOptions::ContinueInBackground) != 0) {
                ++it;
                continue;
            }
            if (job->running) {
                running.push_back(job->task);
                ++it;
            } else {
                waiting.push_back(job);
                q.waiting.erase(std::remove(q.waiting.begin(), q.waiting.end(), job), q.waiting.end());
                it = q.jobs.erase(it);
            }
        }
    }
    for (auto& task : running) task->cancel();
    for (auto& job : waiting) jobFinished(job, {}, nullptr, makeURLError(URLErrorCancelled, job->url, "cancelled"));
}

void WebImageManager::cancelAll() { stopDownloads(true); }

bool WebImageManager::isFailedURL(const std::string& url) const {
    std::lock_guard lock(failedMutex_);
    return failedURLs_.count(url) != 0;
}

void WebImageManager::rememberFailure(const std::string& url, bool failed) {
    std::lock_guard lock(failedMutex_);
    if (failed) {
        failedURLs_.insert(url);
    } else {
        failedURLs_.erase(url);
    }
}

void WebImageManager::resetForTesting() {
    imageCache().clearMemory();
    std::lock_guard lock(failedMutex_);
    failedURLs_.clear();
}

}  // namespace plat
