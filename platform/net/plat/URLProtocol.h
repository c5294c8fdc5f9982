#pragma once
// Protocol handlers of the URL loading system. A handler class is registered
// with a descriptor (name, the class-level questions, a factory); for each
// load the loading system asks the classes of the session's configuration and
// then the process-wide registry, the most recently registered first, and
// the first class whose canInitWithRequest answers true loads the request.
//
// A handler instance lives for one load: the loading system calls
// startLoading once and stopLoading once (after completion or to cancel),
// both on the session's loading thread; the handler reports through its
// client from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/URLRequest.h"
#include "plat/URLResponse.h"

namespace plat {

class URLProtocol;

enum class URLCacheStoragePolicy { Allowed = 0, AllowedInMemoryOnly = 1, NotAllowed = 2 };

/// What a handler tells the loading system about its load.
class URLProtocolClient {
public:
    virtual ~URLProtocolClient() = default;
    virtual void protocolWasRedirectedToRequest(URLProtocol& protocol, const URLRequest& request,
                                                std::shared_ptr<URLResponse> redirectResponse) = 0;
    virtual void protocolDidReceiveResponse(URLProtocol& protocol, std::shared_ptr<URLResponse> response,
                                            URLCacheStoragePolicy policy) = 0;
    virtual void protocolDidLoadData(URLProtocol& protocol, const std::uint8_t* bytes, std::size_t length) = 0;
    virtual void protocolDidSendBodyData(URLProtocol& protocol, std::int64_t bytesSent, std::int64_t totalSent,
                                         std::int64_t totalExpected) = 0;
    virtual void protocolDidFinishLoading(URLProtocol& protocol) = 0;
    virtual void protocolDidFailWithError(URLProtocol& protocol, const Error& error) = 0;
};

class URLProtocol : public std::enable_shared_from_this<URLProtocol> {
public:
    URLProtocol(URLRequest request, std::shared_ptr<URLProtocolClient> client);
    virtual ~URLProtocol() = default;

    const URLRequest& request() const { return request_; }
    /// The client, or null once the load has been stopped.
    std::shared_ptr<URLProtocolClient> client() const;

    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;

    /// Request properties that handlers use as markers.
    static Value propertyForKey(const std::string& key, const URLRequest& request);
    static void setPropertyForKey(Value value, const std::string& key, URLRequest& request);
    static void removePropertyForKey(const std::string& key, URLRequest& request);

private:
    URLRequest request_;
    std::weak_ptr<URLProtocolClient> client_;
};

/// The class-level side of a handler.
struct URLProtocolClass {
    std::string name;
    std::function<bool(const URLRequest&)> canInitWithRequest;
    /// Null means the request is its own canonical form.
    std::function<URLRequest(const URLRequest&)> canonicalRequestForRequest;
    std::function<std::shared_ptr<URLProtocol>(URLRequest, std::shared_ptr<URLProtocolClient>)> make;
};

/// The process-wide list of registered handler classes. Thread safe.
class URLProtocolRegistry {
public:
    /// Registers a class; a class of the same name is replaced and moves to the
    /// front (most recently registered is asked first). False for an incomplete
    /// descriptor.
    static bool registerClass(URLProtocolClass protocolClass);
    static void unregisterClass(const std::string& name);
    /// The registered classes in the order in which they are asked.
    static std::vector<URLProtocolClass> classes();

    /// The first class of `preferred` and then of the registry, followed by the
    /// built-in HTTP handler, that accepts the request.
    static std::optional<URLProtocolClass> classForRequest(const URLRequest& request,
                                                           const std::vector<URLProtocolClass>& preferred);
};

}  // namespace plat
