#pragma once

// An HTTP request message. The method is "GET", "POST", "PUT" or "DELETE"
// (any other text is sent as "PUT"); form fields go as
// "application/x-www-form-urlencoded" (UTF-8) for POST and PUT; a raw body
// replaces them; DELETE goes with an empty body. Status 200 ends Succeeded,
// any other status or a transfer error Failed; status, headers and body text
// stay readable either way. Transfers run on plat_net's threads with TLS
// checks on; the outcome is applied on the main thread.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Error.h"
#include "plat/HTTPHeaderFields.h"
#include "plat/Message.h"

namespace plat {

class URLSessionDataTask;

class HttpMessage : public Message {
public:
    static std::shared_ptr<HttpMessage> create(std::string url, std::string method = "GET");

    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    // The method as given; methodToSend() is what goes on the wire.
    const std::string& method() const { return method_; }
    void setMethod(std::string method) { method_ = std::move(method); }
    std::string methodToSend() const;

    void setHeader(const std::string& name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    // Form fields for POST and PUT, in the order added (a later value replaces).
    void addFormField(const std::string& name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& formFields() const { return formFields_; }
    void setBody(std::optional<std::string> body) { body_ = std::move(body); }
    const std::optional<std::string>& body() const { return body_; }
    double timeout() const { return timeout_; }
    void setTimeout(double seconds) { timeout_ = seconds; }

    // The answer (after the transfer).
    int responseStatus() const { return status_; }
    const HTTPHeaderFields& responseHeaders() const { return responseHeaders_; }
    std::optional<std::string> responseHeader(std::string_view name) const;
    const std::string& responseText() const { return responseText_; }
    const std::optional<Error>& transferError() const { return transferError_; }

    // The message's own error code, settable by its owner.
    std::int64_t errorCode() const { return errorCode_; }
    void setErrorCode(std::int64_t code) { errorCode_ = code; }

protected:
    HttpMessage() = default;
    void startTransfer() override;
    void stopTransfer() override;

private:
    std::string url_;
    std::string method_ = "GET";
    std::vector<std::pair<std::string, std::string>> headers_;
    std::vector<std::pair<std::string, std::string>> formFields_;
    std::optional<std::string> body_;
    double timeout_ = 60;

    int status_ = 0;
    HTTPHeaderFields responseHeaders_;
    std::string responseText_;
    std::optional<Error> transferError_;
    std::int64_t errorCode_ = 0;
    std::shared_ptr<URLSessionDataTask> task_;
    std::uint64_t transfer_ = 0;
};

// An HTTP message whose routine hook subclasses override, made for a responder.
class RoutineMessage : public HttpMessage {
public:
    template <class T>
    static std::shared_ptr<T> routineFor(const std::shared_ptr<Object>& responder) {
        static_assert(std::is_base_of_v<RoutineMessage, T>);
        auto routine = std::shared_ptr<T>(new T());
        routine->setResponder(responder);
        return routine;
    }

protected:
    RoutineMessage() = default;
    void routine() override {}
};

}  // namespace plat
