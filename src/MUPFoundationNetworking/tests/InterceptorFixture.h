#pragma once
// A fixture for DNS optimisation and interception: a loopback HTTP server, a
// python DNS responder set as the primary resolver, the interceptor
// registered, and everything process-wide put back afterwards (switch, host
// list, address cache, resolver settings, handler pool, registration).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DnsResponder.h"
#include "MUPFoundationNetworking/MUPDNSManager.h"
#include "MUPFoundationNetworking/MUPDNSOptimizer.h"
#include "MUPFoundationNetworking/MUPDNSResolverSettings.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationNetworking/NSURLSession+MUPSynchronousTask.h"
#include "plat/URLSession.h"
#include "support/TestServer.h"

namespace mupnet::test {

/// The CNAME answer of the acceptance list: alias, then 127.0.0.2 and 127.0.0.1, TTL 2.
inline std::vector<std::string> cnameAnswer() {
    return {"--cname", "alias.test", "--a", "127.0.0.2", "--a", "127.0.0.1", "--ttl", "2"};
}

class InterceptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        MUPDNSOptimizer::resetForTesting();
        MUPDNSResolverSettings::reset();
        MUPDNSManager::sharedInstance().cache()->removeAllObjects();
        MUPDNSOptimizer::setGlobalDisableDNSOptimize(false);  // registers the interceptor
        server_.on("GET", "/x", plat::test::Reply::json("{\"ok\":true}"));
    }

    void TearDown() override {
        MUPDNSOptimizer::unregisterURLProtocol();
        MUPDNSOptimizer::resetForTesting();
        MUPDNSResolverSettings::reset();
        MUPDNSManager::sharedInstance().cache()->removeAllObjects();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
    }

    /// Starts a responder and makes it the primary resolver.
    DnsResponder& useResponder(std::vector<std::string> arguments) {
        responder_ = std::make_unique<DnsResponder>(std::move(arguments));
        MUPDNSResolverSettings::setPrimaryServer(responder_->server());
        return *responder_;
    }

    std::string url(const std::string& host, const std::string& path = "/x") const {
        return "http://" + host + ":" + std::to_string(server_.port()) + path;
    }

    /// Loads the request through the platform's URL loading system (where the
    /// interceptor sits) and waits for the answer.
    std::optional<plat::Data> load(const plat::URLRequest& request, plat::Error* error = nullptr,
                                   std::shared_ptr<plat::URLResponse>* response = nullptr) {
        return mup_sendSynchronousDataTaskWithRequest(*plat::URLSession::sharedSession(), request, response, error);
    }

    static plat::URLRequest marked(const std::string& url) {
        plat::URLRequest request(url);
        MUPDNSOptimizer::enableDNSOptimizeRequestWithRequest(request);
        return request;
    }

    plat::test::TestServer server_;
    std::unique_ptr<DnsResponder> responder_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

}  // namespace mupnet::test
