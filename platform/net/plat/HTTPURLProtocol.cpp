#include "plat/HTTPURLProtocol.h"

#include "plat/URLAddress.h"

namespace plat {

class HTTPURLProtocol::Delegate : public CurlTransferDelegate {
public:
    Delegate(std::weak_ptr<URLProtocol> owner, bool deferRedirects)
        : owner_(std::move(owner)), deferRedirects_(deferRedirects) {}

    void transferDidReceiveResponse(std::shared_ptr<HTTPURLResponse> response) override {
        auto p = active();
        if (!p) return;
        auto client = p->client();
        if (!client) return;
        if (auto next = HTTPURLProtocol::redirectRequest(p->request(), *response)) {
            redirected_ = true;
            p->cancelTransfer();
            if (deferRedirects_) {
                // Reported once the calling thread's transfer loop has unwound.
                std::lock_guard<std::mutex> lock(p->mutex_);
                p->pendingRedirect_.emplace(std::move(*next), response);
                return;
            }
            client->protocolWasRedirectedToRequest(*p, *next, response);
            return;
        }
        client->protocolDidReceiveResponse(*p, response, URLCacheStoragePolicy::NotAllowed);
    }

    void transferDidReceiveData(const std::uint8_t* bytes, std::size_t length) override {
        if (redirected_) return;
        if (auto p = active())
            if (auto client = p->client()) client->protocolDidLoadData(*p, bytes, length);
    }

    void transferDidSendBodyData(std::int64_t sent, std::int64_t total, std::int64_t expected) override {
        if (auto p = active())
            if (auto client = p->client()) client->protocolDidSendBodyData(*p, sent, total, expected);
    }

    void transferDidComplete(std::optional<Error> error) override {
        if (redirected_) return;
        auto p = active();
        if (!p) return;
        p->transferEnded();
        auto client = p->client();
        if (!client) return;
        if (error) {
            client->protocolDidFailWithError(*p, *error);
        } else {
            client->protocolDidFinishLoading(*p);
        }
    }

private:
    std::shared_ptr<HTTPURLProtocol> active() {
        auto p = std::static_pointer_cast<HTTPURLProtocol>(owner_.lock());
        if (!p || p->stopped_) return nullptr;
        return p;
    }
    std::weak_ptr<URLProtocol> owner_;
    const bool deferRedirects_;
    bool redirected_ = false;  // the transferring thread only
};

HTTPURLProtocol::HTTPURLProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client)
    : URLProtocol(std::move(request), std::move(client)) {}

HTTPURLProtocol::~HTTPURLProtocol() { cancelTransfer(); }

bool HTTPURLProtocol::canInitWithRequest(const URLRequest& request) {
    auto scheme = request.scheme();
    return scheme == "http" || scheme == "https";
}

URLProtocolClass HTTPURLProtocol::protocolClass() {
    URLProtocolClass c;
    c.name = "HTTPURLProtocol";
    c.canInitWithRequest = &HTTPURLProtocol::canInitWithRequest;
    c.make = [](URLRequest request, std::shared_ptr<URLProtocolClient> client) -> std::shared_ptr<URLProtocol> {
        return std::make_shared<HTTPURLProtocol>(std::move(request), std::move(client));
    };
    return c;
}

void HTTPURLProtocol::startLoading() {
    const bool onCallingThread = request().propertyForKey(kLoadOnCallingThreadProperty).asBool();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_ || transfer_ != 0 || delegate_) return;
    delegate_ = std::make_shared<Delegate>(weak_from_this(), onCallingThread);
    CurlTransferOptions options;
    Value user = request().propertyForKey(kCredentialUserProperty);
    if (user.isString()) {
        options.credential =
            CurlCredential{user.asString(), request().propertyForKey(kCredentialPasswordProperty).asString()};
    }
    options.additionalTrustedCAFile = request().propertyForKey(kTrustedCAFileProperty).asString();
    if (!onCallingThread) {
        transfer_ = CurlTransport::shared().start(request(), delegate_, std::move(options));
        return;
    }
    auto local = std::make_shared<CurlTransport::CallingThreadTransfer>();
    local_ = local;
    auto delegate = delegate_;
    lock.unlock();
    CurlTransport::shared().performOnCallingThread(request(), delegate, std::move(options), local);
    lock.lock();
    local_.reset();
    auto redirect = std::move(pendingRedirect_);
    pendingRedirect_.reset();
    lock.unlock();
    if (!redirect || stopped_) return;
    if (auto c = client()) c->protocolWasRedirectedToRequest(*this, redirect->first, redirect->second);
}

void HTTPURLProtocol::stopLoading() {
    stopped_ = true;
    cancelTransfer();
}

void HTTPURLProtocol::transferEnded() {
    std::lock_guard<std::mutex> lock(mutex_);
    transfer_ = 0;
    local_.reset();
}

void HTTPURLProtocol::cancelTransfer() {
    CurlTransport::TransferId id;
    std::shared_ptr<CurlTransport::CallingThreadTransfer> local;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = transfer_;
        transfer_ = 0;
        local = std::move(local_);
    }
    if (local) local->cancel();
    if (id != 0) CurlTransport::shared().cancel(id);
}

std::optional<URLRequest> HTTPURLProtocol::redirectRequest(const URLRequest& request, const HTTPURLResponse& response) {
    int status = response.statusCode();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return std::nullopt;
    auto location = response.valueForHTTPHeaderField("Location");
    if (!location || location->empty()) return std::nullopt;
    auto target = URLAddress::resolve(*location, request.url());
    if (!target) return std::nullopt;
    URLRequest next(request);
    next.setURL(*target);
    const std::string& method = request.HTTPMethod();
    if (status == 303 ? method != "HEAD" : ((status == 301 || status == 302) && method == "POST")) {
        next.setHTTPMethod("GET");
        next.setHTTPBody(std::nullopt);
        next.setHTTPBodyStream(nullptr);
        next.setValueForHTTPHeaderField(std::nullopt, "Content-Type");
        next.setValueForHTTPHeaderField(std::nullopt, "Content-Length");
    }
    return next;
}

}  // namespace plat
