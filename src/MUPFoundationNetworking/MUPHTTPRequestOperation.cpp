#include "MUPFoundationNetworking/MUPHTTPRequestOperation.h"

#include "MUPFoundationNetworking/MUPNetworkingStrings.h"
#include "plat/HTTPURLResponse.h"

std::shared_ptr<MUPHTTPRequestOperation> MUPHTTPRequestOperation::initWithRequest(plat::URLRequest request) {
    return std::make_shared<MUPHTTPRequestOperation>(std::move(request));
}

MUPHTTPRequestOperation::MUPHTTPRequestOperation(plat::URLRequest request)
    : plat::HTTPRequestOperation(std::move(request)) {}

MUPHTTPRequestOperation::ErrorHandler MUPHTTPRequestOperation::errorHandler() const {
    std::lock_guard<std::mutex> lock(handlerMutex_);
    return errorHandler_;
}

void MUPHTTPRequestOperation::setErrorHandler(ErrorHandler handler) {
    std::lock_guard<std::mutex> lock(handlerMutex_);
    errorHandler_ = std::move(handler);
}

std::optional<plat::Error> MUPHTTPRequestOperation::error() {
    auto base = plat::HTTPRequestOperation::error();
    auto handler = errorHandler();
    if (!handler) return base;
    return handler(std::static_pointer_cast<MUPHTTPRequestOperation>(shared_from_this()), base);
}

std::string MUPHTTPRequestOperation::localizedStringForCode(long code) {
    const char* key = nullptr;
    switch (code) {
        case -1: key = "MUPHTTPRequestOperationError_Unknown"; break;
        case -1001: key = "MUPHTTPRequestOperationError_TimedOut"; break;
        case -1003: key = "MUPHTTPRequestOperationError_CannotFindHost"; break;
        case -1004: key = "MUPHTTPRequestOperationError_CannotConnectToHost"; break;
        case -1005: key = "MUPHTTPRequestOperationError_NetworkConnectionLost"; break;
        case -1006: key = "MUPHTTPRequestOperationError_DNSLookupFailed"; break;
        case -1007: key = "MUPHTTPRequestOperationError_HTTPTooManyRedirects"; break;
        case -1008: key = "MUPHTTPRequestOperationError_ResourceUnavailable"; break;
        case -1009: key = "MUPHTTPRequestOperationError_NotConnectedToInternet"; break;
        case -1010: key = "MUPHTTPRequestOperationError_RedirectToNonExistentLocation"; break;
        case -1011: key = "MUPHTTPRequestOperationError_BadServerResponse"; break;
        case -1016: key = "MUPHTTPRequestOperationError_CannotDecodeContentData"; break;
        default: break;
    }
    if (key) return MUPNetworkingString(key);
    return plat::HTTPURLResponse::localizedStringForStatusCode(code);
}
