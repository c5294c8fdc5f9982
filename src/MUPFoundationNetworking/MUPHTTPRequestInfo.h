#pragma once
// One caller of a running request: the operation that carries it and the
// caller's callbacks.

#include <memory>

#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"
#include "plat/Object.h"

class MUPHTTPRequestInfo : public plat::Object {
public:
    static std::shared_ptr<MUPHTTPRequestInfo> HTTPRequestInfoWithOperation(
        std::shared_ptr<MUPHTTPRequestOperation> operation, MUPSuccessBlock success, MUPFailureBlock failure);
    static std::shared_ptr<MUPHTTPRequestInfo> initWithOperation(std::shared_ptr<MUPHTTPRequestOperation> operation,
                                                                 MUPSuccessBlock success, MUPFailureBlock failure);

    std::string className() const override { return "MUPHTTPRequestInfo"; }

    const std::shared_ptr<MUPHTTPRequestOperation>& operation() const { return operation_; }
    void setOperation(std::shared_ptr<MUPHTTPRequestOperation> operation) { operation_ = std::move(operation); }
    const MUPSuccessBlock& successBlock() const { return success_; }
    void setSuccessBlock(MUPSuccessBlock block) { success_ = std::move(block); }
    const MUPFailureBlock& failureBlock() const { return failure_; }
    void setFailureBlock(MUPFailureBlock block) { failure_ = std::move(block); }

private:
    std::shared_ptr<MUPHTTPRequestOperation> operation_;
    MUPSuccessBlock success_;
    MUPFailureBlock failure_;
};
