#pragma once
// What a manager does with a finished asynchronous request: hand it to the
// callers that wait for it.

#include <memory>
#include <optional>

#include "MUPFoundationNetworking/MUPHTTPRequestBlocks.h"

class OperationHandleDelegate {
public:
    virtual ~OperationHandleDelegate() = default;
    virtual void handleCompletion(const std::shared_ptr<MUPHTTPRequestOperation>& operation,
                                  const plat::Value& responseObject, const MUPSuccessBlock& success,
                                  const MUPFailureBlock& failure, const std::optional<plat::Error>& error) = 0;
};
