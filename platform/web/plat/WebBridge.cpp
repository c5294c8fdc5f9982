#include "plat/WebBridge.h"

namespace plat {

BridgeResponder::BridgeResponder(BridgeCallContext context, Deliver deliver, Release release)
    : context_(std::move(context)), deliver_(std::move(deliver)), release_(std::move(release)) {}

BridgeResponder::~BridgeResponder() {
    Release release;
    {
        std::lock_guard lock(mutex_);
        release = std::move(release_);
    }
    if (release) release();
}

bool BridgeResponder::success(Value value) { return answer(BridgeAnswerKind::Success, std::move(value)); }
bool BridgeResponder::fail(Value value) { return answer(BridgeAnswerKind::Failure, std::move(value)); }
bool BridgeResponder::notify(Value value) { return answer(BridgeAnswerKind::Progress, std::move(value)); }

bool BridgeResponder::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool BridgeResponder::answer(BridgeAnswerKind kind, Value value) {
    Release release;
    {
        // Delivery happens under the lock so that answers from several
        // threads keep the order in which they were given.
        std::lock_guard lock(mutex_);
        if (finished_) return false;
        if (kind != BridgeAnswerKind::Progress) {
            finished_ = true;
            release = std::move(release_);
        }
        if (deliver_) deliver_(kind, std::move(value));
    }
    if (release) release();
    return true;
}

FunctionBridge& FunctionBridge::add(std::string name, Operation operation) {
    std::lock_guard lock(mutex_);
    operations_[std::move(name)] = std::move(operation);
    return *this;
}

std::vector<std::string> FunctionBridge::operationNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(operations_.size());
    for (const auto& entry : operations_) names.push_back(entry.first);
    return names;
}

Value FunctionBridge::call(const std::string& operation, const Value& param,
                           const std::shared_ptr<BridgeResponder>& responder) {
    Operation found;
    {
        std::lock_guard lock(mutex_);
        auto it = operations_.find(operation);
        if (it == operations_.end()) return Value();
        found = it->second;
    }
    return found(param, responder);
}

}  // namespace plat
