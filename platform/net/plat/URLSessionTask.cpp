#include "plat/URLSessionTask.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "plat/HTTPURLProtocol.h"
#include "plat/HTTPURLResponse.h"
#include "plat/URLError.h"
#include "plat/URLSession.h"

namespace plat {

// Receives the events of the task's current protocol handler; the task
// checks that they come from the current one (an old handler may still
// report after a redirect replaced it).
class URLSessionTask::Client final : public URLProtocolClient {
public:
    explicit Client(std::weak_ptr<URLSessionTask> task) : task_(std::move(task)) {}

    void protocolWasRedirectedToRequest(URLProtocol& p, const URLRequest& request,
                                        std::shared_ptr<URLResponse> response) override {
        if (auto t = task_.lock()) t->onRedirect(p, request, std::move(response));
    }
    void protocolDidReceiveResponse(URLProtocol& p, std::shared_ptr<URLResponse> response,
                                    URLCacheStoragePolicy) override {
        if (auto t = task_.lock()) t->onResponse(p, std::move(response));
    }
    void protocolDidLoadData(URLProtocol& p, const std::uint8_t* bytes, std::size_t length) override {
        if (auto t = task_.lock()) t->onData(p, bytes, length);
    }
    void protocolDidSendBodyData(URLProtocol& p, std::int64_t sent, std::int64_t total,
                                 std::int64_t expected) override {
        if (auto t = task_.lock()) t->onSent(p, sent, total, expected);
    }
    void protocolDidFinishLoading(URLProtocol& p) override {
        if (auto t = task_.lock()) t->onFinish(p, std::nullopt);
    }
    void protocolDidFailWithError(URLProtocol& p, const Error& error) override {
        if (auto t = task_.lock()) t->onFinish(p, error);
    }

private:
    std::weak_ptr<URLSessionTask> task_;
};

URLSessionTask::URLSessionTask(Kind kind, std::uint64_t identifier, std::shared_ptr<URLSession> session,
                               URLRequest request)
    : kind_(kind),
      identifier_(identifier),
      original_(request),
      session_(std::move(session)),
      current_(std::move(request)) {
    if (current_.HTTPBody()) {
        expectedToSend_ = static_cast<std::int64_t>(current_.HTTPBody()->size());
    } else if (current_.HTTPBodyStream() && current_.HTTPBodyStream()->length()) {
        expectedToSend_ = *current_.HTTPBodyStream()->length();
    } else {
        expectedToSend_ = 0;
    }
}

URLSessionTask::~URLSessionTask() {
    if (file_) std::fclose(file_);
    if (!filePath_.empty()) ::unlink(filePath_.c_str());
}

URLRequest URLSessionTask::currentRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

std::shared_ptr<URLResponse> URLSessionTask::response() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return response_;
}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

std::optional<Error> URLSessionTask::error() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

std::string URLSessionTask::taskDescription() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return description_;
}

void URLSessionTask::setTaskDescription(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = std::move(text);
}

void URLSessionTask::setDelegate(std::shared_ptr<URLSessionDelegate> delegate) {
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_ = std::move(delegate);
}

void URLSessionTask::setCompletion(DataCompletion data, DownloadCompletion download) {
    std::lock_guard<std::mutex> lock(mutex_);
    dataCompletion_ = std::move(data);
    downloadCompletion_ = std::move(download);
}

void URLSessionTask::resume() {
    URLRequest request;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Suspended || client_) return;
        state_ = State::Running;
        request = current_;
    }
    startLoad(std::move(request));
}

void URLSessionTask::startLoad(URLRequest request) {
    std::shared_ptr<URLSession> session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        session = session_;
    }
    if (!session) return;
    auto protocolClass = URLProtocolRegistry::classForRequest(request, session->configuration().protocolClasses);
    if (!protocolClass) {
        finish(makeURLError(URLErrorUnsupportedURL, request.url(), "unsupported URL"));
        return;
    }
    // The built-in handler only hands the request to the transport, from any
    // thread; registered handlers start on the loading thread.
    if (protocolClass->name == HTTPURLProtocol::protocolClass().name) {
        startProtocol(*protocolClass, std::move(request));
        return;
    }
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    URLSession::loadingLoop().perform([weak, protocolClass = *protocolClass, request = std::move(request)]() mutable {
        if (auto self = weak.lock()) self->startProtocol(protocolClass, std::move(request));
    });
}

void URLSessionTask::startProtocol(const URLProtocolClass& protocolClass, URLRequest request) {
    if (protocolClass.canonicalRequestForRequest) request = protocolClass.canonicalRequestForRequest(request);
    auto client = std::make_shared<Client>(weak_from_this());
    auto protocol = protocolClass.make(request, client);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Running) return;
        current_ = request;
        client_ = client;
        protocol_ = protocol;
    }
    protocol->startLoading();
}

void URLSessionTask::stopProtocol() {
    std::shared_ptr<URLProtocol> protocol;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        protocol = std::move(protocol_);
    }
    stopLoading(std::move(protocol));
}

void URLSessionTask::stopLoading(std::shared_ptr<URLProtocol> protocol) {
    if (!protocol) return;
    if (std::dynamic_pointer_cast<HTTPURLProtocol>(protocol)) {
        protocol->stopLoading();
        return;
    }
    URLSession::loadingLoop().perform([protocol] { protocol->stopLoading(); });
}

bool URLSessionTask::isCurrentProtocol(const URLProtocol& protocol) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ == State::Running && protocol_.get() == &protocol;
}

void URLSessionTask::post(std::function<void(URLSession&, URLSessionDelegate*)> event) {
    std::shared_ptr<URLSession> session;
    std::shared_ptr<URLSessionDelegate> delegate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        session = session_;
        delegate = delegate_;
    }
    if (!session) return;
    if (!delegate) delegate = session->delegate();
    session->delegateQueue()->async([session, delegate, event = std::move(event)] { event(*session, delegate.get()); });
}

void URLSessionTask::onRedirect(URLProtocol& protocol, const URLRequest& request,
                                std::shared_ptr<URLResponse> response) {
    if (!isCurrentProtocol(protocol)) return;
    int maximum = 16;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (session_) maximum = session_->configuration().maximumRedirects;
        ++redirects_;
    }
    stopProtocol();
    if (redirects_ > maximum) {
        finish(makeURLError(URLErrorHTTPTooManyRedirects, request.url(), "too many HTTP redirects"));
        return;
    }
    auto http = std::dynamic_pointer_cast<HTTPURLResponse>(response);
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    post([weak, http, response, request](URLSession& session, URLSessionDelegate* delegate) {
        auto self = weak.lock();
        if (!self) return;
        auto decide = [weak, response](std::optional<URLRequest> next) {
            auto task = weak.lock();
            if (!task) return;
            if (next) {
                task->startLoad(std::move(*next));
                return;
            }
            // The redirect response is the answer.
            {
                std::lock_guard<std::mutex> lock(task->mutex_);
                if (task->state_ != State::Running) return;
                task->response_ = response;
            }
            task->finish(std::nullopt);
        };
        if (delegate && http) {
            delegate->willPerformHTTPRedirection(session, *self, http, request, decide);
        } else {
            decide(request);
        }
    });
}

void URLSessionTask::onResponse(URLProtocol& protocol, std::shared_ptr<URLResponse> response) {
    if (!isCurrentProtocol(protocol)) return;
    bool toDelegate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        response_ = response;
        toDelegate = !dataCompletion_ && !downloadCompletion_;
    }
    expectedToReceive_ = response->expectedContentLength();
    if (kind_ == Kind::Download) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/plat-download-XXXXXX";
        int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            file_ = ::fdopen(fd, "wb");
            filePath_ = pattern;
        }
        return;
    }
    if (!toDelegate) return;
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    post([weak, response](URLSession& session, URLSessionDelegate* delegate) {
        auto self = std::static_pointer_cast<URLSessionDataTask>(weak.lock());
        if (!self || !delegate) return;
        delegate->didReceiveResponse(session, *self, response, [weak](URLSessionResponseDisposition d) {
            if (d == URLSessionResponseDisposition::Cancel)
                if (auto t = weak.lock()) t->cancel();
        });
    });
}

void URLSessionTask::onData(URLProtocol& protocol, const std::uint8_t* bytes, std::size_t length) {
    if (!isCurrentProtocol(protocol)) return;
    std::int64_t total = (received_ += static_cast<std::int64_t>(length));
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    if (kind_ == Kind::Download) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (file_ && std::fwrite(bytes, 1, length, file_) != length) {
                std::fclose(file_);
                file_ = nullptr;
            }
        }
        std::int64_t expected = expectedToReceive_;
        post([weak, length, total, expected](URLSession& session, URLSessionDelegate* delegate) {
            auto self = std::static_pointer_cast<URLSessionDownloadTask>(weak.lock());
            if (self && delegate)
                delegate->didWriteData(session, *self, static_cast<std::int64_t>(length), total, expected);
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (dataCompletion_) {
            collected_.insert(collected_.end(), bytes, bytes + length);
            return;
        }
    }
    Data chunk(bytes, bytes + length);
    post([weak, chunk = std::move(chunk)](URLSession& session, URLSessionDelegate* delegate) {
        auto self = std::static_pointer_cast<URLSessionDataTask>(weak.lock());
        if (self && delegate) delegate->didReceiveData(session, *self, chunk);
    });
}

void URLSessionTask::onSent(URLProtocol& protocol, std::int64_t sent, std::int64_t total, std::int64_t expected) {
    if (!isCurrentProtocol(protocol)) return;
    sent_ = total;
    if (expected >= 0) expectedToSend_ = expected;
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    post([weak, sent, total, expected](URLSession& session, URLSessionDelegate* delegate) {
        auto self = weak.lock();
        if (self && delegate) delegate->didSendBodyData(session, *self, sent, total, expected);
    });
}

void URLSessionTask::onFinish(URLProtocol& protocol, std::optional<Error> error) {
    if (!isCurrentProtocol(protocol)) return;
    finish(std::move(error));
}

void URLSessionTask::cancel() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Completed || state_ == State::Canceling) return;
        state_ = State::Canceling;
    }
    finish(makeURLError(URLErrorCancelled, original_.url(), "cancelled"));
}

void URLSessionTask::finish(std::optional<Error> error) {
    std::shared_ptr<URLSession> session;
    std::shared_ptr<URLSessionDelegate> delegate;
    DataCompletion dataCompletion;
    DownloadCompletion downloadCompletion;
    Data body;
    std::shared_ptr<URLResponse> response;
    std::string location;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == State::Completed) return;
        state_ = State::Completed;
        error_ = error;
        session = std::move(session_);
        delegate = std::move(delegate_);
        dataCompletion = std::move(dataCompletion_);
        downloadCompletion = std::move(downloadCompletion_);
        body = std::move(collected_);
        response = response_;
        client_.reset();
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
            if (!error) location = filePath_;
        }
    }
    // Stop the handler (a no-op after it finished by itself).
    std::shared_ptr<URLProtocol> protocol;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        protocol = std::move(protocol_);
    }
    stopLoading(std::move(protocol));
    if (!session) return;
    session->taskDidFinish(identifier_);
    if (!delegate) delegate = session->delegate();
    auto self = shared_from_this();
    session->delegateQueue()->async([self, session, delegate, dataCompletion = std::move(dataCompletion),
                                     downloadCompletion = std::move(downloadCompletion), body = std::move(body),
                                     response, location, error] {
        if (self->kind_ == Kind::Download) {
            if (!location.empty() && delegate && !downloadCompletion) {
                delegate->didFinishDownloadingToURL(*session, static_cast<URLSessionDownloadTask&>(*self), location);
            }
            if (downloadCompletion) downloadCompletion(location, response, error);
            if (!self->filePath_.empty()) {
                ::unlink(self->filePath_.c_str());
            }
        } else if (dataCompletion) {
            dataCompletion(body, response, error);
        }
        if (delegate) delegate->didCompleteWithError(*session, *self, error);
    });
}

}  // namespace plat
