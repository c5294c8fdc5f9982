#pragma once
// Events of a URL session's tasks, delivered on the session's delegate queue
// one at a time and in order per task. Every event has a default, so a
// delegate overrides only what it needs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/HTTPURLResponse.h"
#include "plat/URLRequest.h"

namespace plat {

class URLSession;
class URLSessionTask;
class URLSessionDataTask;
class URLSessionDownloadTask;

enum class URLSessionResponseDisposition { Cancel = 0, Allow = 1 };

class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;

    /// A redirect: answer the request to follow, or nullopt to take the
    /// redirect response as the final one. Default: follow.
    virtual void willPerformHTTPRedirection(URLSession& session, URLSessionTask& task,
                                            const std::shared_ptr<HTTPURLResponse>& response,
                                            const URLRequest& newRequest,
                                            std::function<void(std::optional<URLRequest>)> completion) {
        completion(newRequest);
    }
    virtual void didSendBodyData(URLSession& session, URLSessionTask& task, std::int64_t bytesSent,
                                 std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) {}
    virtual void didCompleteWithError(URLSession& session, URLSessionTask& task, const std::optional<Error>& error) {}

    /// Data tasks. Default: go on.
    virtual void didReceiveResponse(URLSession& session, URLSessionDataTask& task,
                                    const std::shared_ptr<URLResponse>& response,
                                    std::function<void(URLSessionResponseDisposition)> completion) {
        completion(URLSessionResponseDisposition::Allow);
    }
    virtual void didReceiveData(URLSession& session, URLSessionDataTask& task, const Data& data) {}

    /// Download tasks: progress, then the temporary file, which is removed
    /// when this call returns.
    virtual void didWriteData(URLSession& session, URLSessionDownloadTask& task, std::int64_t bytesWritten,
                              std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {}
    virtual void didFinishDownloadingToURL(URLSession& session, URLSessionDownloadTask& task,
                                           const std::string& location) {}
};

}  // namespace plat
