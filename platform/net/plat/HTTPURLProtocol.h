#pragma once
// The built-in handler for "http" and "https": loads over the shared libcurl
// transport. Redirects are not followed here; they go back to the loading
// system as a new request, which is checked like any other (so only http and
// https are ever loaded).

#include <atomic>
#include <memory>
#include <mutex>

#include "plat/CurlTransport.h"
#include "plat/URLProtocol.h"

namespace plat {

class HTTPURLProtocol : public URLProtocol {
public:
    HTTPURLProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client);
    ~HTTPURLProtocol() override;

    static URLProtocolClass protocolClass();
    static bool canInitWithRequest(const URLRequest& request);

    /// Request properties this handler reads: a credential answered when the
    /// server asks for basic or digest authentication, and a CA file trusted
    /// for the request besides the system's.
    static constexpr const char* kCredentialUserProperty = "plat.net.credential.user";
    static constexpr const char* kCredentialPasswordProperty = "plat.net.credential.password";
    static constexpr const char* kTrustedCAFileProperty = "plat.net.trusted-ca-file";
    /// When true, startLoading runs the transfer on the calling thread and
    /// returns when it has ended (synchronous loads).
    static constexpr const char* kLoadOnCallingThreadProperty = "plat.net.load-on-calling-thread";

    void startLoading() override;
    void stopLoading() override;

    /// The request a redirect response leads to: the Location resolved against
    /// the request's address; 303, and 301/302 after a POST, become a GET
    /// without body. Nullopt when the response is not a usable redirect.
    static std::optional<URLRequest> redirectRequest(const URLRequest& request, const HTTPURLResponse& response);

private:
    class Delegate;
    friend class Delegate;
    void cancelTransfer();
    /// The transfer finished by itself: nothing is left to cancel.
    void transferEnded();
    std::mutex mutex_;
    CurlTransport::TransferId transfer_ = 0;
    std::shared_ptr<Delegate> delegate_;
    std::shared_ptr<CurlTransport::CallingThreadTransfer> local_;
    std::optional<std::pair<URLRequest, std::shared_ptr<HTTPURLResponse>>> pendingRedirect_;
    std::atomic<bool> stopped_{false};
};

}  // namespace plat
