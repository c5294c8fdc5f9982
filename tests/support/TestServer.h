#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Gate.h"
#include "support/RecordedRequest.h"
#include "support/Reply.h"

namespace plat::test {

struct TestServerOptions {
    bool tls = false;          ///< serve https with a fresh self-signed certificate for 127.0.0.1
    std::size_t threads = 32;  ///< connection threads: at most this many connections are served at once
    std::chrono::seconds keepAliveTimeout{5};
    std::size_t keepAliveMaxRequests = 100000;
};

/// An HTTP/1.1 server on 127.0.0.1 for tests, on an ephemeral port, over cpp-httplib.
///
/// It records every request (see RecordedRequest) before answering it from a script:
/// routes by method and path (exact text or a regular expression) to a Reply or to a
/// handler function, static resources with byte ranges, redirects. Answers can be held
/// by a Gate, delayed, streamed in pieces, gzipped, cut off after some bytes or dropped.
/// The server never alters an answer (no automatic compression or range slicing) and
/// keeps request bodies as sent (Content-Encoding is not undone).
///
/// Requests are recorded on arrival, before the script is asked. The few that
/// cpp-httplib answers by itself (a malformed Range gets 416, a malformed request 400)
/// are recorded just after that answer went out; waitForRequests() covers both.
///
/// The most recently added route that matches wins. A route for "GET" also answers
/// HEAD; the method "*" matches every method. An exact path that contains "?" is
/// compared with the whole request target, otherwise with the decoded path. Requests
/// no route takes get 404.
///
/// Starting a server makes the process ignore SIGPIPE, so that writing to a connection
/// the client already closed cannot end it.
///
/// Thread safety: every member may be called from any thread. Handlers run on the
/// server's connection threads, several at a time. The destructor opens all gates,
/// cuts delays short, closes open connections and joins every server thread.
class TestServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    /// Starts listening before returning; throws std::runtime_error when it cannot.
    explicit TestServer(TestServerOptions options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    /// "http://127.0.0.1:<port>" (https with the TLS option), without a trailing slash.
    std::string baseURL() const;
    /// baseURL() followed by `path` ("/a?b=1").
    std::string url(std::string_view path) const;

    bool isTLS() const;
    /// PEM of the self-signed certificate (TLS only; empty otherwise), for a client's trust store.
    std::string certificatePEM() const;
    /// A file holding certificatePEM(), removed with the server (TLS only).
    std::string certificateFile() const;

    // Script -------------------------------------------------------------------------
    void on(std::string method, std::string path, Reply reply);
    void on(std::string method, std::string path, Handler handler);
    /// `pattern` (ECMAScript) must match the whole decoded path.
    void onPattern(std::string method, std::string pattern, Reply reply);
    void onPattern(std::string method, std::string pattern, Handler handler);
    /// The n-th request of the route gets replies[n]; the last reply repeats.
    void onSequence(std::string method, std::string path, std::vector<Reply> replies);
    /// GET and HEAD of `path` answer from `resource` with Range support.
    void serve(std::string path, Resource resource);
    /// Any method on `path` answers `status` with "Location: <location>".
    void redirect(std::string path, std::string location, int status = 302);
    void removeAllRoutes();

    /// A gate for Reply::gate; opened by the server when it shuts down.
    std::shared_ptr<Gate> makeGate();

    // Observation --------------------------------------------------------------------
    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    std::optional<RecordedRequest> lastRequest() const;
    /// Requests whose decoded path equals `path`, in arrival order.
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    /// Blocks until at least `count` requests arrived; false on timeout (a deadlock
    /// guard, never a measurement).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    /// Forgets the recorded requests; the next request gets index 0.
    void clearRequests();

    /// Requests being answered right now: from arrival until the last byte of the answer.
    std::size_t inFlight() const;
    /// Highest inFlight() seen since start or resetMaxInFlight().
    std::size_t maxInFlight() const;
    void resetMaxInFlight();
    /// TCP connections accepted since start.
    std::size_t connectionCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::test
