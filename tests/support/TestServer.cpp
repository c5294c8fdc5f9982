#include "support/TestServer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <httplib.h>

#include "support/SelfSignedCertificate.h"

namespace plat::test {
namespace {

// The connection a server thread is serving, set around each accepted connection.
thread_local std::uint64_t tConnectionId = 0;

// Header fields of the request being routed on this thread, as they arrived: the
// pre-routing step hides some of them from cpp-httplib (see neutralise()).
thread_local const httplib::Request* tSnapshotOf = nullptr;
thread_local httplib::Headers tSnapshotHeaders;

// The request of this thread that record() has seen, until its answer is logged.
thread_local const httplib::Request* tRecorded = nullptr;

// cpp-httplib adds these to every request's header fields; they were never sent.
bool isAddedByLibrary(const std::string& name) {
    for (const char* added : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) {
        if (::strcasecmp(name.c_str(), added) == 0) return true;
    }
    return false;
}

std::string gzipCompress(const std::string& input) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: deflateInit2 failed");
    }
    std::string output(deflateBound(&stream, static_cast<uLong>(input.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("gzip: deflate failed");
    return output;
}

// Splits `text` into `count` pieces of nearly equal size.
std::vector<std::string> splitEvenly(const std::string& text, std::size_t count) {
    count = std::max<std::size_t>(count, 1);
    std::vector<std::string> pieces;
    const std::size_t size = text.size() / count;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = i + 1 == count ? text.size() - offset : size;
        pieces.push_back(text.substr(offset, length));
        offset += length;
    }
    return pieces;
}

// Calls fn(fd, peerPort) for every connected socket of this process whose local
// address is 127.0.0.1:localPort, i.e. every connection this server accepted.
// The descriptor handed to fn is a private duplicate, so a connection closed
// meanwhile by its thread can never be mistaken for an unrelated new socket.
template <class Fn>
void forEachAcceptedSocket(int localPort, Fn fn) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirFd) continue;
        const int copy = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
        if (copy < 0) continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (::getsockname(copy, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
            local.sin_family == AF_INET && ntohs(local.sin_port) == localPort &&
            local.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
            ::getpeername(copy, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 && peer.sin_family == AF_INET) {
            fn(copy, static_cast<int>(ntohs(peer.sin_port)));
        }
        ::close(copy);
    }
    ::closedir(dir);
}

bool methodMatches(const std::string& routeMethod, const std::string& method) {
    return routeMethod == "*" || routeMethod == method || (routeMethod == "GET" && method == "HEAD");
}

}  // namespace

class TestServer::Impl {
public:
    explicit Impl(TestServerOptions options);
    ~Impl();

    void addRoute(std::string method, std::string path, bool pattern, Handler handler);
    void removeAllRoutes();
    std::shared_ptr<Gate> makeGate();

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void clearRequests();

    std::size_t inFlight() const { return inFlight_.load(); }
    std::size_t maxInFlight() const { return maxInFlight_.load(); }
    void resetMaxInFlight() { maxInFlight_.store(inFlight_.load()); }
    std::size_t connectionCount() const { return connections_.load(); }

    int port() const { return port_; }
    bool isTLS() const { return options_.tls; }
    const std::string& certificatePEM() const { return certificatePEM_; }
    std::string certificateFile() const { return certificateFile_; }

private:
    struct Route {
        std::string method;
        std::string path;
        bool isPattern = false;
        std::regex regex;
        Handler handler;
    };

    // Counts one request from its arrival until its answer is written.
    class InFlightToken {
    public:
        explicit InFlightToken(Impl& impl) : impl_(impl) {
            const std::size_t now = ++impl_.inFlight_;
            std::size_t seen = impl_.maxInFlight_.load();
            while (now > seen && !impl_.maxInFlight_.compare_exchange_weak(seen, now)) {}
        }
        ~InFlightToken() { --impl_.inFlight_; }
        InFlightToken(const InFlightToken&) = delete;
        InFlightToken& operator=(const InFlightToken&) = delete;

    private:
        Impl& impl_;
    };

    // Writes a reply's pieces through cpp-httplib's content provider, honouring the
    // delay between pieces and the cut.
    struct PieceWriter {
        Impl* impl = nullptr;
        std::vector<std::string> pieces;
        std::chrono::milliseconds delay{0};
        std::optional<std::size_t> cutAfter;
        bool chunked = false;
        std::shared_ptr<InFlightToken> token;
        std::size_t piece = 0;
        std::size_t offsetInPiece = 0;
        std::size_t written = 0;

        bool writeNext(httplib::DataSink& sink);
    };

    // Hands connections to a pool and tags each with an id for the handlers.
    class ConnectionQueue : public httplib::TaskQueue {
    public:
        ConnectionQueue(Impl& impl, std::size_t threads) : impl_(impl), pool_(threads) {}
        void enqueue(std::function<void()> task) override {
            const std::uint64_t id = ++impl_.connections_;
            pool_.enqueue([task = std::move(task), id] {
                tConnectionId = id;
                tRecorded = nullptr;
                task();
                tConnectionId = 0;
            });
        }
        void shutdown() override { pool_.shutdown(); }

    private:
        Impl& impl_;
        httplib::ThreadPool pool_;
    };

    static httplib::Server::HandlerResponse neutralise(const httplib::Request& request);
    void handle(const httplib::Request& request, httplib::Response& response);
    RecordedRequest record(const httplib::Request& request);
    Reply resolve(const RecordedRequest& request) const;
    void write(Reply reply, httplib::Response& response, std::shared_ptr<InFlightToken> token);
    void dropConnection(int remotePort) const;
    // Waits for `duration` on a server thread; false when the server began to stop.
    bool pause(std::chrono::milliseconds duration) const;
    void shutdown();

    TestServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::atomic<bool> listenerDone_{false};
    int port_ = -1;
    int listenFd_ = -1;
    std::string certificatePEM_;
    std::string certificateFile_;

    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    std::vector<std::shared_ptr<const Route>> routes_;
    std::vector<RecordedRequest> log_;
    std::vector<std::weak_ptr<Gate>> gates_;

    mutable std::mutex stopMutex_;
    mutable std::condition_variable stopChanged_;
    bool stopping_ = false;

    std::atomic<std::size_t> inFlight_{0};
    std::atomic<std::size_t> maxInFlight_{0};
    std::atomic<std::size_t> connections_{0};
};

TestServer::Impl::Impl(TestServerOptions options) : options_(options) {
    // Writing to a connection the client already closed must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    if (options_.tls) {
        const auto certificate = SelfSignedCertificate::generate();
        certificatePEM_ = certificate.certificatePEM();
        server_ = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
        std::string folder = (std::filesystem::temp_directory_path() / "test-server-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("TestServer: mkdtemp failed");
        certificateFile_ = folder + "/certificate.pem";
        std::ofstream(certificateFile_, std::ios::binary) << certificatePEM_;
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) throw std::runtime_error("TestServer: server could not be set up");

    server_->new_task_queue = [this] { return new ConnectionQueue(*this, options_.threads); };
    server_->set_keep_alive_max_count(std::max<std::size_t>(options_.keepAliveMaxRequests, 1));
    server_->set_keep_alive_timeout(static_cast<time_t>(options_.keepAliveTimeout.count()));
    server_->set_tcp_nodelay(true);
    server_->set_socket_options([this](int fd) {
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd_ = fd;
    });
    // Requests cpp-httplib answers by itself (a malformed Range gets 416, a bad request
    // line 400) never reach a handler; the logger, which sees every answer, records them.
    server_->set_logger([this](const httplib::Request& request, const httplib::Response&) {
        if (tRecorded != &request) record(request);
        tRecorded = nullptr;
    });
    server_->set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response&) { return neutralise(request); });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
    server_->Options(".*", handler);

    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("TestServer: cannot bind 127.0.0.1");
    // cpp-httplib listens with a backlog of 5; many parallel clients need more.
    if (listenFd_ >= 0) ::listen(listenFd_, SOMAXCONN);

    httplib::Server* server = server_.get();
    listener_ = std::thread([this, server] {
        server->listen_after_bind();
        listenerDone_ = true;
    });
    // stop() is ignored until the accept loop runs, so wait for it to start.
    while (!server_->is_running() && !listenerDone_) std::this_thread::yield();
    if (listenerDone_) {
        listener_.join();
        throw std::runtime_error("TestServer: accept loop ended at start");
    }
}

TestServer::Impl::~Impl() { shutdown(); }

void TestServer::Impl::shutdown() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopChanged_.notify_all();
    std::vector<std::shared_ptr<Gate>> gates;
    {
        std::lock_guard lock(mutex_);
        for (auto& weak : gates_) {
            if (auto gate = weak.lock()) gates.push_back(std::move(gate));
        }
    }
    for (auto& gate : gates) gate->cancel();

    server_->stop();
    // Connections idling in keep-alive would hold their threads until the keep-alive
    // timeout; end them now so the pool can be joined at once.
    forEachAcceptedSocket(port_, [](int fd, int) { ::shutdown(fd, SHUT_RDWR); });
    if (listener_.joinable()) listener_.join();

    if (!certificateFile_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(certificateFile_).parent_path(), ignored);
    }
}

httplib::Server::HandlerResponse TestServer::Impl::neutralise(const httplib::Request& request) {
    // cpp-httplib would slice a 200 answer by the request's Range, compress answers for
    // clients that accept gzip or br, and inflate gzip request bodies. A test server must
    // answer exactly as scripted and record bodies as sent, so those inputs are hidden
    // from the library here, after keeping the header fields as they arrived for
    // record(). The request object is the server's own, non-const one, handed to this
    // step through a const reference; nothing else reads it concurrently.
    tSnapshotOf = &request;
    tSnapshotHeaders = request.headers;
    auto& mutableRequest = const_cast<httplib::Request&>(request);
    mutableRequest.ranges.clear();
    mutableRequest.headers.erase("Accept-Encoding");
    mutableRequest.headers.erase("Content-Encoding");
    return httplib::Server::HandlerResponse::Unhandled;
}

RecordedRequest TestServer::Impl::record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.connectionId = tConnectionId;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    if (const auto mark = request.target.find('?'); mark != std::string::npos) {
        recorded.query = request.target.substr(mark + 1);
    }
    recorded.version = request.version;
    const httplib::Headers& headers = tSnapshotOf == &request ? tSnapshotHeaders : request.headers;
    for (const auto& [name, value] : headers) {
        if (!isAddedByLibrary(name)) recorded.headers.emplace_back(name, value);
    }
    tSnapshotOf = nullptr;
    tRecorded = &request;
    recorded.body = request.body;
    recorded.remoteAddress = request.remote_addr;
    recorded.remotePort = request.remote_port;
    {
        std::lock_guard lock(mutex_);
        recorded.index = log_.size();
        log_.push_back(recorded);
    }
    requestArrived_.notify_all();
    return recorded;
}

Reply TestServer::Impl::resolve(const RecordedRequest& request) const {
    std::shared_ptr<const Route> match;
    {
        std::lock_guard lock(mutex_);
        for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
            const Route& route = **it;
            if (!methodMatches(route.method, request.method)) continue;
            const bool pathMatches = route.isPattern ? std::regex_match(request.path, route.regex)
                                     : route.path.find('?') != std::string::npos ? route.path == request.target
                                                                                 : route.path == request.path;
            if (pathMatches) {
                match = *it;
                break;
            }
        }
    }
    if (!match) return Reply::text("Not Found\n", 404);
    return match->handler(request);
}

void TestServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
    auto token = std::make_shared<InFlightToken>(*this);
    const RecordedRequest recorded = record(request);
    Reply reply = resolve(recorded);

    const bool released = !reply.gate || reply.gate->pass();
    if (!released || !pause(reply.delay) || reply.drop) {
        dropConnection(request.remote_port);
        response.status = 500;
        return;
    }
    write(std::move(reply), response, std::move(token));
}

void TestServer::Impl::write(Reply reply, httplib::Response& response, std::shared_ptr<InFlightToken> token) {
    std::vector<std::string> pieces = std::move(reply.pieces);
    if (pieces.empty() && !reply.body.empty()) pieces.push_back(std::move(reply.body));
    if (reply.gzip) {
        std::string joined;
        for (const auto& piece : pieces) joined += piece;
        pieces = splitEvenly(gzipCompress(joined), pieces.size());
        reply.headers.emplace_back("Content-Encoding", "gzip");
    }

    std::string contentType = reply.contentType;
    response.status = reply.status;
    for (auto& [name, value] : reply.headers) {
        if (::strcasecmp(name.c_str(), "Content-Type") == 0) {
            contentType = value;
        } else {
            response.set_header(name, value);
        }
    }

    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    const bool streamed = pieces.size() > 1 || reply.chunkedEncoding || reply.cutAfter.has_value();
    if (!streamed || (total == 0 && !reply.chunkedEncoding)) {
        if (!contentType.empty()) response.set_header("Content-Type", contentType);
        for (auto& piece : pieces) response.body += piece;
        return;
    }

    auto writer = std::make_shared<PieceWriter>();
    writer->impl = this;
    writer->pieces = std::move(pieces);
    writer->delay = reply.pieceDelay;
    writer->cutAfter = reply.cutAfter;
    writer->chunked = reply.chunkedEncoding;
    writer->token = std::move(token);
    if (contentType.empty()) contentType = "application/octet-stream";
    if (reply.chunkedEncoding) {
        response.set_chunked_content_provider(
            contentType, [writer](std::size_t, httplib::DataSink& sink) { return writer->writeNext(sink); });
    } else {
        response.set_content_provider(total, contentType, [writer](std::size_t, std::size_t, httplib::DataSink& sink) {
            return writer->writeNext(sink);
        });
    }
}

bool TestServer::Impl::PieceWriter::writeNext(httplib::DataSink& sink) {
    while (piece < pieces.size() && offsetInPiece == pieces[piece].size()) {
        ++piece;  // skips empty pieces
        offsetInPiece = 0;
    }
    if (piece >= pieces.size()) {
        if (chunked) sink.done();
        return true;
    }
    if (piece > 0 && offsetInPiece == 0 && !impl->pause(delay)) return false;

    std::size_t count = pieces[piece].size() - offsetInPiece;
    if (cutAfter) {
        if (written >= *cutAfter) return false;  // cpp-httplib closes the connection
        count = std::min(count, *cutAfter - written);
    }
    if (!sink.write(pieces[piece].data() + offsetInPiece, count)) return false;
    written += count;
    offsetInPiece += count;
    return true;
}

void TestServer::Impl::dropConnection(int remotePort) const {
    forEachAcceptedSocket(port_, [remotePort](int fd, int peerPort) {
        if (peerPort == remotePort) ::shutdown(fd, SHUT_RDWR);
    });
}

bool TestServer::Impl::pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(stopMutex_);
    if (duration.count() > 0) stopChanged_.wait_for(lock, duration, [&] { return stopping_; });
    return !stopping_;
}

void TestServer::Impl::addRoute(std::string method, std::string path, bool pattern, Handler handler) {
    auto route = std::make_shared<Route>();
    route->method = std::move(method);
    if (pattern) route->regex = std::regex(path, std::regex::ECMAScript);
    route->path = std::move(path);
    route->isPattern = pattern;
    route->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    routes_.push_back(std::move(route));
}

void TestServer::Impl::removeAllRoutes() {
    std::lock_guard lock(mutex_);
    routes_.clear();
}

std::shared_ptr<Gate> TestServer::Impl::makeGate() {
    auto gate = std::make_shared<Gate>(Gate::key());
    bool stopping = false;
    {
        std::lock_guard lock(stopMutex_);
        stopping = stopping_;
    }
    if (stopping) gate->cancel();
    std::lock_guard lock(mutex_);
    std::erase_if(gates_, [](const std::weak_ptr<Gate>& weak) { return weak.expired(); });
    gates_.push_back(gate);
    return gate;
}

std::vector<RecordedRequest> TestServer::Impl::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t TestServer::Impl::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

bool TestServer::Impl::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, timeout, [&] { return log_.size() >= count; });
}

void TestServer::Impl::clearRequests() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// TestServer ----------------------------------------------------------------------------

TestServer::TestServer(TestServerOptions options) : impl_(std::make_unique<Impl>(options)) {}

TestServer::~TestServer() = default;

int TestServer::port() const { return impl_->port(); }

std::string TestServer::baseURL() const {
    return std::string(impl_->isTLS() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

std::string TestServer::url(std::string_view path) const { return baseURL() + std::string(path); }

bool TestServer::isTLS() const { return impl_->isTLS(); }
std::string TestServer::certificatePEM() const { return impl_->certificatePEM(); }
std::string TestServer::certificateFile() const { return impl_->certificateFile(); }

void TestServer::on(std::string method, std::string path, Reply reply) {
    on(std::move(method), std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void TestServer::on(std::string method, std::string path, Handler handler) {
    impl_->addRoute(std::move(method), std::move(path), false, std::move(handler));
}

void TestServer::onPattern(std::string method, std::string pattern, Reply reply) {
    onPattern(std::move(method), std::move(pattern),
              [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void TestServer::onPattern(std::string method, std::string pattern, Handler handler) {
    impl_->addRoute(std::move(method), std::move(pattern), true, std::move(handler));
}

void TestServer::onSequence(std::string method, std::string path, std::vector<Reply> replies) {
    if (replies.empty()) throw std::invalid_argument("TestServer::onSequence: no replies");
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    on(std::move(method), std::move(path), [replies = std::move(replies), next](const RecordedRequest&) {
        const std::size_t index = (*next)++;
        return replies[std::min(index, replies.size() - 1)];
    });
}

void TestServer::serve(std::string path, Resource resource) {
    auto answers = std::make_shared<std::atomic<std::size_t>>(0);
    on("GET", std::move(path), [resource = std::move(resource), answers](const RecordedRequest& request) {
        return resource.answer(request, (*answers)++);
    });
}

void TestServer::redirect(std::string path, std::string location, int status) {
    on("*", std::move(path), Reply::redirect(std::move(location), status));
}

void TestServer::removeAllRoutes() { impl_->removeAllRoutes(); }

std::shared_ptr<Gate> TestServer::makeGate() { return impl_->makeGate(); }

std::vector<RecordedRequest> TestServer::requests() const { return impl_->requests(); }

std::size_t TestServer::requestCount() const { return impl_->requestCount(); }

std::optional<RecordedRequest> TestServer::lastRequest() const {
    auto all = requests();
    if (all.empty()) return std::nullopt;
    return std::move(all.back());
}

std::vector<RecordedRequest> TestServer::requestsTo(std::string_view path) const {
    std::vector<RecordedRequest> matching;
    for (auto& request : requests()) {
        if (request.path == path) matching.push_back(std::move(request));
    }
    return matching;
}

bool TestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->waitForRequests(count, timeout);
}

void TestServer::clearRequests() { impl_->clearRequests(); }

std::size_t TestServer::inFlight() const { return impl_->inFlight(); }
std::size_t TestServer::maxInFlight() const { return impl_->maxInFlight(); }
void TestServer::resetMaxInFlight() { impl_->resetMaxInFlight(); }
std::size_t TestServer::connectionCount() const { return impl_->connectionCount(); }

}  // namespace plat::test
