#include "ContentServiceSDK/CSHTTPExchange.h"

#include "MUPFoundationNetworking/NSURLSession+MUPSynchronousTask.h"
#include "plat/URLSession.h"
#include "plat/URLSessionConfiguration.h"

namespace {
plat::URLSession& contentServiceSession() {
    static const std::shared_ptr<plat::URLSession> session =
        plat::URLSession::sessionWithConfiguration(plat::URLSessionConfiguration());
    return *session;
}
}  // namespace

CSHTTPResult CSHTTPExchange::send(const plat::URLRequest& request) {
    CSHTTPResult result;
    result.request = request;
    std::shared_ptr<plat::URLResponse> response;
    plat::Error error;
    result.body = mup_sendSynchronousDataTaskWithRequest(contentServiceSession(), request, &response, &error);
    result.response = std::dynamic_pointer_cast<plat::HTTPURLResponse>(response);
    if (!result.body) result.error = error;
    return result;
}

CSHTTPResult CSHTTPExchange::get(const std::string& url, double timeout) {
    plat::URLRequest request(url, timeout);
    request.setHTTPMethod("GET");
    return send(request);
}
