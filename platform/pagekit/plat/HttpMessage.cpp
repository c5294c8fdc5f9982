#include "plat/HttpMessage.h"

#include "plat/DispatchQueue.h"
#include "plat/HTTPURLResponse.h"
#include "plat/QueryString.h"
#include "plat/URLRequest.h"
#include "plat/URLSession.h"
#include "plat/URLSessionTask.h"

namespace plat {

namespace {
void setPair(std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name, std::string value) {
    for (auto& pair : pairs) {
        if (pair.first == name) {
            pair.second = std::move(value);
            return;
        }
    }
    pairs.emplace_back(name, std::move(value));
}

// One session for every message; its events come on the main queue.
const std::shared_ptr<URLSession>& messageSession() {
    static const auto session = URLSession::sessionWithConfiguration(
        URLSessionConfiguration::defaultSessionConfiguration(), nullptr, DispatchQueue::main());
    return session;
}
}  // namespace

std::shared_ptr<HttpMessage> HttpMessage::create(std::string url, std::string method) {
    auto message = std::shared_ptr<HttpMessage>(new HttpMessage());
    message->url_ = std::move(url);
    message->method_ = std::move(method);
    return message;
}

std::string HttpMessage::methodToSend() const {
    if (method_ == "GET" || method_ == "POST" || method_ == "PUT" || method_ == "DELETE") return method_;
    return "PUT";
}

void HttpMessage::setHeader(const std::string& name, std::string value) { setPair(headers_, name, std::move(value)); }

void HttpMessage::addFormField(const std::string& name, std::string value) {
    setPair(formFields_, name, std::move(value));
}

std::optional<std::string> HttpMessage::responseHeader(std::string_view name) const {
    return headerValue(responseHeaders_, name);
}

void HttpMessage::startTransfer() {
    status_ = 0;
    responseHeaders_ = {};
    responseText_.clear();
    transferError_.reset();

    const auto method = methodToSend();
    URLRequest request(url_, timeout_);
    request.setHTTPMethod(method);
    for (const auto& [name, value] : headers_) request.setValueForHTTPHeaderField(value, name);
    if (method == "DELETE") {
        request.setHTTPBody(Data());
    } else if (body_) {
        request.setHTTPBody(Data(body_->begin(), body_->end()));
    } else if ((method == "POST" || method == "PUT") && !formFields_.empty()) {
        std::string form;
        for (const auto& [name, value] : formFields_) {
            if (!form.empty()) form += '&';
            form += percentEscapedQueryKey(name) + "=" + percentEscapedQueryValue(value);
        }
        request.setValueForHTTPHeaderField(std::string("application/x-www-form-urlencoded; charset=utf-8"),
                                           "Content-Type");
        request.setHTTPBody(Data(form.begin(), form.end()));
    }

    const auto transfer = ++transfer_;
    std::weak_ptr<HttpMessage> weak = std::static_pointer_cast<HttpMessage>(shared_from_this());
    task_ = messageSession()->dataTaskWithRequest(
        request, [weak, transfer](const Data& data, const std::shared_ptr<URLResponse>& response,
                                  const std::optional<Error>& error) {
            auto self = weak.lock();
            if (!self || self->transfer_ != transfer) return;
            self->task_.reset();
            if (auto http = std::dynamic_pointer_cast<HTTPURLResponse>(response)) {
                self->status_ = http->statusCode();
                self->responseHeaders_ = http->allHeaderFields();
            }
            self->responseText_.assign(data.begin(), data.end());
            self->transferError_ = error;
            self->finishTransfer(!error && self->status_ == 200);
        });
    task_->resume();
}

void HttpMessage::stopTransfer() {
    ++transfer_;
    if (auto task = std::move(task_)) task->cancel();
}

}  // namespace plat
