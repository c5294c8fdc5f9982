#include "plat/CurlTransport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "plat/URLError.h"

namespace plat {

namespace {

constexpr const char* kAllowedProtocols = "http,https";

struct Transfer {
    CurlTransport::TransferId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    URLRequest request;
    std::unique_ptr<BodyStream> body;
    std::shared_ptr<CurlTransferDelegate> delegate;
    std::optional<CurlCredential> credential;
    std::string caFile;
    std::string extraCAFile;

    // Response being read.
    int status = 0;
    std::string httpVersion;
    HTTPHeaderFields headers;
    bool responseDelivered = false;
    std::int64_t lastSent = 0;
    std::optional<Error> bodyError;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    void deliverResponse() {
        if (responseDelivered) return;
        responseDelivered = true;
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (status == 0) status = static_cast<int>(code);
        delegate->transferDidReceiveResponse(
            std::make_shared<HTTPURLResponse>(request.url(), status, httpVersion, headers));
    }
};

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return std::string(s);
}

size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(buffer, n);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after 100 Continue, for example) starts a new header block.
        t->headers.clear();
        auto sp = line.find(' ');
        t->httpVersion = trimmed(line.substr(0, sp));
        t->status = sp == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(sp + 1, 3)).c_str());
        return n;
    }
    if (line == "\r\n" || line == "\n") {
        if (t->status >= 200) t->deliverResponse();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = trimmed(line.substr(0, colon));
    std::string value = trimmed(line.substr(colon + 1));
    auto it = t->headers.find(name);
    if (it == t->headers.end()) {
        t->headers.emplace(std::move(name), std::move(value));
    } else {
        it->second += ", " + value;
    }
    return n;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    t->deliverResponse();
    if (n) t->delegate->transferDidReceiveData(reinterpret_cast<const std::uint8_t*>(data), n);
    return n;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->body) return 0;
    auto r = t->body->read(reinterpret_cast<std::uint8_t*>(buffer), size * count);
    if (!r.ok()) {
        t->bodyError = r.error();
        return CURL_READFUNC_ABORT;
    }
    return r.value();
}

int onSeek(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    if (origin != SEEK_SET || offset != 0 || !t->body) return CURL_SEEKFUNC_CANTSEEK;
    return t->body->rewind() ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_CANTSEEK;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (ulnow > t->lastSent) {
        std::int64_t step = ulnow - t->lastSent;
        t->lastSent = ulnow;
        std::int64_t expected = t->body && t->body->length() ? *t->body->length() : (ultotal > 0 ? ultotal : -1);
        t->delegate->transferDidSendBodyData(step, ulnow, expected);
    }
    return 0;
}

CURLcode onSSLContext(CURL*, void* sslctx, void* user) {
    auto* t = static_cast<Transfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    for (const std::string* file : {&t->caFile, &t->extraCAFile}) {
        if (file->empty()) continue;
        if (!store || X509_STORE_load_locations(store, file->c_str(), nullptr) != 1) return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

void reportFailure(Transfer& t, CURLcode code) {
    long urlCode = CurlTransport::urlErrorCodeForCurlCode(code);
    std::string text = curl_easy_strerror(code);
    if (t.bodyError) {
        t.delegate->transferDidComplete(*t.bodyError);
        return;
    }
    t.delegate->transferDidComplete(makeURLError(urlCode, t.request.url(), text));
}

bool configureTransfer(Transfer& t) {
    CURL* e = t.easy;
    const URLRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.caFile.empty() || !t.extraCAFile.empty()) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &onSSLContext);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);
        // libcurl matches connections for reuse without looking at the added
        // trust, so such a connection is never handed to another transfer.
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    }
    double timeout = r.timeoutInterval() > 0 ? r.timeoutInterval() : URLRequest::kDefaultTimeoutInterval;
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(timeout)));

    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    if (t.credential) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(e, CURLOPT_USERNAME, t.credential->user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, t.credential->password.c_str());
    }

    // Body.
    const std::string& method = r.HTTPMethod();
    if (r.HTTPBody()) {
        t.body = std::make_unique<DataBodyStream>(*r.HTTPBody());
    }
    if (method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (t.body) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &onRead);
        curl_easy_setopt(e, CURLOPT_READDATA, &t);
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &onSeek);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, &t);
        auto length = t.body->length();
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length ? *length : -1));
        if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, "");
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    // Header fields. libcurl decodes the body itself when it sends the
    // Accept-Encoding field, so that field goes through its own option.
    bool hasExpect = false;
    auto acceptEncoding = r.valueForHTTPHeaderField("Accept-Encoding");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, acceptEncoding ? acceptEncoding->c_str() : "");
    for (const auto& [name, value] : r.allHTTPHeaderFields()) {
        if (!isSafeHeaderField(name, value)) continue;
        CaseInsensitiveLess less;
        auto eq = [&](std::string_view a, std::string_view b) { return !less(a, b) && !less(b, a); };
        if (eq(name, "Accept-Encoding")) continue;
        if (eq(name, "Expect")) hasExpect = true;
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (!hasExpect) t.headerList = curl_slist_append(t.headerList, "Expect:");
    // libcurl would label a POST body as a form; send only what the request says.
    if (!r.valueForHTTPHeaderField("Content-Type")) t.headerList = curl_slist_append(t.headerList, "Content-Type:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    return true;
}

}  // namespace

long CurlTransport::urlErrorCodeForCurlCode(int code) {
    switch (static_cast<CURLcode>(code)) {
        case CURLE_OK: return 0;
        case CURLE_UNSUPPORTED_PROTOCOL: return URLErrorUnsupportedURL;
        case CURLE_URL_MALFORMAT: return URLErrorBadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return URLErrorCannotFindHost;
        case CURLE_COULDNT_CONNECT: return URLErrorCannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return URLErrorTimedOut;
        case CURLE_TOO_MANY_REDIRECTS: return URLErrorHTTPTooManyRedirects;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return URLErrorNetworkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY: return URLErrorBadServerResponse;
        case CURLE_BAD_CONTENT_ENCODING: return URLErrorCannotDecodeContentData;
        case CURLE_PEER_FAILED_VERIFICATION: return URLErrorServerCertificateUntrusted;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR: return URLErrorSecureConnectionFailed;
        case CURLE_READ_ERROR:
        case CURLE_ABORTED_BY_CALLBACK: return URLErrorCannotOpenFile;
        case CURLE_LOGIN_DENIED: return URLErrorUserAuthenticationRequired;
        default: return URLErrorUnknown;
    }
}

struct CurlTransport::Impl {
    struct Add {
        std::unique_ptr<Transfer> transfer;
    };
    struct Cancel {
        TransferId id;
    };
    using Command = std::variant<Add, Cancel>;

    CURLM* multi = nullptr;
    std::thread thread;
    std::mutex mutex;
    std::deque<Command> commands;
    std::atomic<bool> stopping{false};
    std::atomic<TransferId> nextId{1};
    std::string caFile;                                              // guarded by mutex
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> live;  // transport thread only

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Impl() {
        stopping = true;
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        for (auto& [id, t] : live) curl_multi_remove_handle(multi, t->easy);
        live.clear();
        curl_multi_cleanup(multi);
    }

    void post(Command c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            commands.push_back(std::move(c));
        }
        curl_multi_wakeup(multi);
    }

    void handleCommands() {
        std::deque<Command> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            batch.swap(commands);
        }
        for (auto& c : batch) {
            if (auto* add = std::get_if<Add>(&c)) {
                auto t = std::move(add->transfer);
                t->easy = curl_easy_init();
                if (!t->easy || !configureTransfer(*t)) {
                    t->delegate->transferDidComplete(
                        makeURLError(URLErrorUnknown, t->request.url(), "cannot start transfer"));
                    continue;
                }
                if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    t->delegate->transferDidComplete(
                        makeURLError(URLErrorUnknown, t->request.url(), "cannot start transfer"));
                    continue;
                }
                TransferId id = t->id;
                live.emplace(id, std::move(t));
            } else {
                auto id = std::get<Cancel>(c).id;
                auto it = live.find(id);
                if (it == live.end()) continue;
                curl_multi_remove_handle(multi, it->second->easy);
                live.erase(it);
            }
        }
    }

    void handleDone() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            if (!raw) continue;
            auto it = live.find(raw->id);
            if (it == live.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            live.erase(it);
            CURLcode result = msg->data.result;
            curl_multi_remove_handle(multi, t->easy);
            if (result == CURLE_OK) {
                t->deliverResponse();
                t->delegate->transferDidComplete(std::nullopt);
            } else {
                reportFailure(*t, result);
            }
        }
    }

    void run() {
        while (!stopping) {
            handleCommands();
            int running = 0;
            curl_multi_perform(multi, &running);
            handleDone();
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

CurlTransport& CurlTransport::shared() {
    static CurlTransport transport;
    return transport;
}

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {}
CurlTransport::~CurlTransport() = default;

CurlTransport::TransferId CurlTransport::start(URLRequest request, std::shared_ptr<CurlTransferDelegate> delegate,
                                               CurlTransferOptions options) {
    auto t = std::make_unique<Transfer>();
    t->id = impl_->nextId++;
    t->body = request.takeHTTPBodyStream();
    t->request = std::move(request);
    t->delegate = std::move(delegate);
    t->credential = std::move(options.credential);
    t->extraCAFile = std::move(options.additionalTrustedCAFile);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        t->caFile = impl_->caFile;
    }
    TransferId id = t->id;
    impl_->post(Impl::Add{std::move(t)});
    return id;
}

void CurlTransport::cancel(TransferId id) {
    if (id != 0) impl_->post(Impl::Cancel{id});
}

namespace {
// The multi handle of a thread that runs its own transfers; its connection
// cache keeps that thread's connections alive between calls.
struct CallingThreadMulti {
    CURLM* multi = curl_multi_init();
    ~CallingThreadMulti() { curl_multi_cleanup(multi); }
};
}  // namespace

void CurlTransport::performOnCallingThread(URLRequest request, std::shared_ptr<CurlTransferDelegate> delegate,
                                           CurlTransferOptions options,
                                           const std::shared_ptr<CallingThreadTransfer>& handle) {
    static thread_local CallingThreadMulti local;
    Transfer t;
    t.id = impl_->nextId++;
    t.body = request.takeHTTPBodyStream();
    t.request = std::move(request);
    t.delegate = std::move(delegate);
    t.credential = std::move(options.credential);
    t.extraCAFile = std::move(options.additionalTrustedCAFile);
    t.caFile = additionalTrustedCAFile();
    t.easy = curl_easy_init();
    if (!t.easy || !configureTransfer(t) || curl_multi_add_handle(local.multi, t.easy) != CURLM_OK) {
        t.delegate->transferDidComplete(makeURLError(URLErrorUnknown, t.request.url(), "cannot start transfer"));
        return;
    }
    if (handle) handle->attach(local.multi);
    std::optional<CURLcode> result;
    while (!result) {
        if (handle && handle->isCancelled()) break;
        int running = 0;
        curl_multi_perform(local.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(local.multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == t.easy) result = msg->data.result;
        }
        if (result || (handle && handle->isCancelled())) break;
        curl_multi_poll(local.multi, nullptr, 0, 1000, nullptr);
    }
    if (handle) handle->detach();
    curl_multi_remove_handle(local.multi, t.easy);
    if (!result) return;  // cancelled: nothing more is reported
    if (*result == CURLE_OK) {
        t.deliverResponse();
        t.delegate->transferDidComplete(std::nullopt);
    } else {
        reportFailure(t, *result);
    }
}

void CurlTransport::CallingThreadTransfer::attach(void* multi) {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = multi;
}

void CurlTransport::CallingThreadTransfer::detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    multi_ = nullptr;
}

void CurlTransport::CallingThreadTransfer::cancel() {
    cancelled_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlTransport::setAdditionalTrustedCAFile(std::string path) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->caFile = std::move(path);
}

std::string CurlTransport::additionalTrustedCAFile() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->caFile;
}

}  // namespace plat
