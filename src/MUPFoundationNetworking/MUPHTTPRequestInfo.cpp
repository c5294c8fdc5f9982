#include "MUPFoundationNetworking/MUPHTTPRequestInfo.h"

std::shared_ptr<MUPHTTPRequestInfo> MUPHTTPRequestInfo::HTTPRequestInfoWithOperation(
    std::shared_ptr<MUPHTTPRequestOperation> operation, MUPSuccessBlock success, MUPFailureBlock failure) {
    return initWithOperation(std::move(operation), std::move(success), std::move(failure));
}

std::shared_ptr<MUPHTTPRequestInfo> MUPHTTPRequestInfo::initWithOperation(
    std::shared_ptr<MUPHTTPRequestOperation> operation, MUPSuccessBlock success, MUPFailureBlock failure) {
    auto info = std::make_shared<MUPHTTPRequestInfo>();
    info->operation_ = std::move(operation);
    info->success_ = std::move(success);
    info->failure_ = std::move(failure);
    return info;
}
