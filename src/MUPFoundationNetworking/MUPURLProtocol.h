#pragma once
// The URL protocol interceptor: a protocol handler of the platform's URL
// loading system that takes over every plain "http" load of the process it
// has not handled yet. For each it lets the request handle pool change the
// request (handleWillSendRequest), rewrites the host to a resolved address
// when DNS optimisation applies (MUPDNSOptimizer), marks the request with
// the property "URLProtocolHandledKey" and sends it again through one shared
// session (MUPNSURLSessionDemux), passing the answer back to the loading
// system with the cache policy of MUPCacheStoragePolicyForRequestAndResponse.
//
// A redirect is handed back to the loading system (which starts the new
// request itself, so the interceptor may take it over again) and this load
// fails with the user-cancelled error (NSCocoaErrorDomain 3072). When this
// load was rewritten to an address, the new request names the host again
// (where it pointed at the address) and drops the host header fields the
// rewrite added, so they never reach another server.
//
// An instance lives for one load; the loading system starts and stops it on
// its loading thread, and the session events of its task are delivered on
// that same thread. Registered with the loading system by
// MUPDNSOptimizer::registerURLProtocol.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationNetworking/MUPNSURLSessionDemux.h"
#include "plat/URLProtocol.h"
#include "plat/URLSessionDelegate.h"

class MUPURLProtocol : public plat::URLProtocol, public plat::URLSessionDelegate {
public:
    static constexpr const char* kClassName = "MUPURLProtocol";
    static constexpr const char* kHandledKey = "URLProtocolHandledKey";
    static constexpr long kUserCancelledErrorCode = 3072;

    /// The handler class to register with the loading system.
    static plat::URLProtocolClass protocolClass();

    /// True for a request without the handled marker whose URL's scheme is
    /// exactly "http" (neither "https" nor "HTTP").
    static bool canInitWithRequest(const plat::URLRequest& request);
    static plat::URLRequest canonicalRequestForRequest(const plat::URLRequest& request);

    /// The one demultiplexer: the default configuration with this class added
    /// at the end of its protocol handler classes.
    static const std::shared_ptr<MUPNSURLSessionDemux>& sharedDemux();

    MUPURLProtocol(plat::URLRequest request, std::shared_ptr<plat::URLProtocolClient> client);

    void startLoading() override;
    void stopLoading() override;

    /// The task that carries the request; null before start and after stop.
    std::shared_ptr<plat::URLSessionDataTask> task() const;
    const std::vector<std::string>& modes() const { return modes_; }

    // Events of the task, delivered on the loading thread.
    void willPerformHTTPRedirection(plat::URLSession& session, plat::URLSessionTask& task,
                                    const std::shared_ptr<plat::HTTPURLResponse>& response,
                                    const plat::URLRequest& newRequest,
                                    std::function<void(std::optional<plat::URLRequest>)> completion) override;
    void didReceiveResponse(plat::URLSession& session, plat::URLSessionDataTask& task,
                            const std::shared_ptr<plat::URLResponse>& response,
                            std::function<void(plat::URLSessionResponseDisposition)> completion) override;
    void didReceiveData(plat::URLSession& session, plat::URLSessionDataTask& task, const plat::Data& data) override;
    void didCompleteWithError(plat::URLSession& session, plat::URLSessionTask& task,
                              const std::optional<plat::Error>& error) override;

private:
    /// The copy that is sent: pool hook, DNS rewrite, marker.
    plat::URLRequest preparedRequest();
    /// The redirect's request with the DNS rewrite undone.
    plat::URLRequest unrewritten(plat::URLRequest request) const;
    bool isCurrentTask(const plat::URLSessionTask& task) const;

    mutable std::mutex mutex_;  // guards task_
    std::shared_ptr<plat::URLSessionDataTask> task_;
    std::vector<std::string> modes_;
    // Set by startLoading when the host was rewritten: the host name and the
    // address it went to.
    std::optional<std::string> rewrittenHost_;
    std::optional<std::string> rewrittenAddress_;
};
