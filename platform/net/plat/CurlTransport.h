#pragma once
// The HTTP transport: one libcurl multi handle driven by one thread. Every
// transfer of the process goes through it, so connections to a host are kept
// alive and reused by later requests.
//
// Only "http" and "https" are ever handed to libcurl (also for redirects,
// which the transport never follows itself: redirects are reported to the
// loading system, which checks the new address again). TLS peers and host
// names are always verified; a deployment or a test may add a trusted CA file.
//
// Thread safety: start() and cancel() may be called from any thread. Delegate
// calls run on the transport thread, one transfer's events in order.

#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "plat/Error.h"
#include "plat/HTTPURLResponse.h"
#include "plat/URLRequest.h"

namespace plat {

class CurlTransferDelegate {
public:
    virtual ~CurlTransferDelegate() = default;
    /// The final (non-1xx) status line and header fields have arrived.
    virtual void transferDidReceiveResponse(std::shared_ptr<HTTPURLResponse> response) = 0;
    virtual void transferDidReceiveData(const std::uint8_t* bytes, std::size_t length) = 0;
    /// Upload progress: bytes of this step, total sent so far, total expected (-1 unknown).
    virtual void transferDidSendBodyData(std::int64_t bytesSent, std::int64_t totalSent,
                                         std::int64_t totalExpected) = 0;
    /// The last call of a transfer: no error, or a URL-loading error. Not called
    /// for a transfer that was cancelled.
    virtual void transferDidComplete(std::optional<Error> error) = 0;
};

struct CurlCredential {
    std::string user;
    std::string password;
};

struct CurlTransferOptions {
    /// Answered when the server asks for basic or digest authentication.
    std::optional<CurlCredential> credential;
    /// A CA file trusted for this transfer besides the system's (and the
    /// transport-wide one).
    std::string additionalTrustedCAFile;
};

class CurlTransport {
public:
    using TransferId = std::uint64_t;

    /// The process-wide transport; its thread starts on first use.
    static CurlTransport& shared();

    /// Starts a transfer of `request` (http or https only). Returns 0 and tells
    /// the delegate (on the transport thread) of an error when the request
    /// cannot be sent.
    TransferId start(URLRequest request, std::shared_ptr<CurlTransferDelegate> delegate,
                     CurlTransferOptions options = {});

    /// Stops a transfer; its delegate hears nothing more once the transport
    /// thread has handled the cancellation. Unknown ids are ignored.
    void cancel(TransferId id);

    /// A transfer run by performOnCallingThread, which another thread may stop.
    class CallingThreadTransfer {
    public:
        /// Makes the transfer stop (from any thread); its delegate hears nothing more.
        void cancel();
        bool isCancelled() const { return cancelled_; }

    private:
        friend class CurlTransport;
        void attach(void* multi);
        void detach();
        std::atomic<bool> cancelled_{false};
        std::mutex mutex_;
        void* multi_ = nullptr;
    };

    /// Runs a transfer on the calling thread and returns when it has ended,
    /// its delegate called on this thread; for synchronous loads, which so
    /// avoid two thread hops. Each calling thread keeps its own connections
    /// alive for its next transfers. The same rules apply as for start().
    void performOnCallingThread(URLRequest request, std::shared_ptr<CurlTransferDelegate> delegate,
                                CurlTransferOptions options, const std::shared_ptr<CallingThreadTransfer>& handle);

    /// Adds a CA file whose certificates are trusted besides the system's
    /// (an empty path removes it). Applies to transfers started afterwards.
    void setAdditionalTrustedCAFile(std::string path);
    std::string additionalTrustedCAFile() const;

    /// Maps a libcurl result code to a URL-loading error code.
    static long urlErrorCodeForCurlCode(int curlCode);

    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;
    ~CurlTransport();

private:
    CurlTransport();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
