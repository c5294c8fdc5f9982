#include "MUPFoundationNetworking/MUPURLProtocol.h"

#include "MUPFoundationNetworking/MUPCacheStoragePolicy.h"
#include "MUPFoundationNetworking/MUPCanonicalRequest.h"
#include "MUPFoundationNetworking/MUPDNSOptimizer.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/URL.h"
#include "plat/URLError.h"

namespace {

// The scheme as written in the URL text (case kept); empty when none.
std::string writtenScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    return url.substr(0, colon);
}

bool isHandled(const plat::URLRequest& request) { return request.propertyForKey(MUPURLProtocol::kHandledKey).asBool(); }

std::string hostOf(const std::string& url) {
    auto parsed = plat::URL::URLWithString(url);
    return parsed ? parsed->host().value_or("") : std::string();
}

}  // namespace

plat::URLProtocolClass MUPURLProtocol::protocolClass() {
    plat::URLProtocolClass c;
    c.name = kClassName;
    c.canInitWithRequest = &MUPURLProtocol::canInitWithRequest;
    c.canonicalRequestForRequest = &MUPURLProtocol::canonicalRequestForRequest;
    c.make = [](plat::URLRequest request, std::shared_ptr<plat::URLProtocolClient> client) {
        return std::make_shared<MUPURLProtocol>(std::move(request), std::move(client));
    };
    return c;
}

bool MUPURLProtocol::canInitWithRequest(const plat::URLRequest& request) {
    return !isHandled(request) && writtenScheme(request.url()) == "http";
}

plat::URLRequest MUPURLProtocol::canonicalRequestForRequest(const plat::URLRequest& request) {
    return MUPCanonicalRequestForRequest(request);
}

const std::shared_ptr<MUPNSURLSessionDemux>& MUPURLProtocol::sharedDemux() {
    static const std::shared_ptr<MUPNSURLSessionDemux> demux = [] {
        auto configuration = plat::URLSessionConfiguration::defaultSessionConfiguration();
        configuration.protocolClasses.push_back(protocolClass());
        return MUPNSURLSessionDemux::initWithConfiguration(std::move(configuration));
    }();
    return demux;
}

MUPURLProtocol::MUPURLProtocol(plat::URLRequest request, std::shared_ptr<plat::URLProtocolClient> client)
    : plat::URLProtocol(std::move(request), std::move(client)) {}

std::shared_ptr<plat::URLSessionDataTask> MUPURLProtocol::task() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return task_;
}

bool MUPURLProtocol::isCurrentTask(const plat::URLSessionTask& task) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return task_ && task_.get() == &task;
}

plat::URLRequest MUPURLProtocol::preparedRequest() {
    plat::URLRequest copy(request());
    MUPHTTPRequestHandlePool::sharedPool().handleWillSendRequest(copy);

    if (!MUPDNSOptimizer::isGlobalDisableDNSOptimize()) {
        std::string scheme = copy.scheme();  // lower-cased
        bool listed = scheme == "http" && MUPDNSOptimizer::isInWhiteList(hostOf(copy.url()));
        bool marked = MUPDNSOptimizer::canOptimizeDNS(copy) && MUPDNSOptimizer::isEnableDNSOptimizeWithRequest(copy);
        if (listed || marked) {
            plat::Error error;
            std::string host = hostOf(copy.url());
            if (MUPDNSOptimizer::redirectHostWithRequset(copy, &error)) {
                rewrittenHost_ = host;
                rewrittenAddress_ = hostOf(copy.url());
            } else {
                MUPLogDebug("dnsOptimizeRequestWithRequest faiure:%@", error.description());
            }
        }
    }
    copy.setPropertyForKey(plat::Value(true), kHandledKey);
    return copy;
}

void MUPURLProtocol::startLoading() {
    modes_ = {MUPNSURLSessionDemuxTaskInfo::kDefaultRunLoopMode};
    plat::URLRequest sent = preparedRequest();
    auto self = std::static_pointer_cast<MUPURLProtocol>(shared_from_this());
    auto delegate = std::shared_ptr<plat::URLSessionDelegate>(self, static_cast<plat::URLSessionDelegate*>(this));
    auto task = sharedDemux()->dataTaskWithRequest(sent, delegate, modes_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = task;
    }
    task->resume();
}

void MUPURLProtocol::stopLoading() {
    std::shared_ptr<plat::URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task = std::move(task_);
    }
    if (task) task->cancel();
}

void MUPURLProtocol::willPerformHTTPRedirection(plat::URLSession&, plat::URLSessionTask& task,
                                                const std::shared_ptr<plat::HTTPURLResponse>& response,
                                                const plat::URLRequest& newRequest,
                                                std::function<void(std::optional<plat::URLRequest>)>) {
    if (!isCurrentTask(task)) return;
    plat::URLRequest redirect = unrewritten(newRequest);
    redirect.removePropertyForKey(kHandledKey);
    auto client = this->client();
    if (client) client->protocolWasRedirectedToRequest(*this, redirect, response);
    task.cancel();
    if (client) {
        client->protocolDidFailWithError(*this, plat::Error(plat::kCocoaErrorDomain, kUserCancelledErrorCode));
    }
}

plat::URLRequest MUPURLProtocol::unrewritten(plat::URLRequest request) const {
    if (!rewrittenHost_ || !rewrittenAddress_) return request;
    if (auto url = plat::URL::URLWithString(request.url()); url && url->host() == *rewrittenAddress_) {
        plat::URLComponents parts = url->components();
        parts.setHost(*rewrittenHost_);
        if (auto text = parts.string()) request.setURL(*text);
    }
    for (const char* name :
         {MUPDNSOptimizer::kHostHeader, MUPDNSOptimizer::kFiddlerHostHeader, MUPDNSOptimizer::kKXPHostHeader}) {
        if (request.valueForHTTPHeaderField(name) == *rewrittenHost_)
            request.setValueForHTTPHeaderField(std::nullopt, name);
    }
    return request;
}

void MUPURLProtocol::didReceiveResponse(plat::URLSession&, plat::URLSessionDataTask& task,
                                        const std::shared_ptr<plat::URLResponse>& response,
                                        std::function<void(plat::URLSessionResponseDisposition)> completion) {
    if (isCurrentTask(task)) {
        auto policy = plat::URLCacheStoragePolicy::NotAllowed;
        if (auto http = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response)) {
            policy = MUPCacheStoragePolicyForRequestAndResponse(task.originalRequest(), *http);
        }
        if (auto client = this->client()) client->protocolDidReceiveResponse(*this, response, policy);
    }
    completion(plat::URLSessionResponseDisposition::Allow);
}

void MUPURLProtocol::didReceiveData(plat::URLSession&, plat::URLSessionDataTask& task, const plat::Data& data) {
    if (!isCurrentTask(task)) return;
    if (auto client = this->client()) client->protocolDidLoadData(*this, data.data(), data.size());
}

void MUPURLProtocol::didCompleteWithError(plat::URLSession&, plat::URLSessionTask& task,
                                          const std::optional<plat::Error>& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (task_.get() == &task) task_.reset();
    }
    auto client = this->client();
    if (!client) return;
    if (!error) {
        client->protocolDidFinishLoading(*this);
    } else if (!plat::isURLCancellation(*error)) {
        client->protocolDidFailWithError(*this, *error);
    }
}
