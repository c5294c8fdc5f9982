#include "WFMWebKit/WFMNativeContext.h"

#include <atomic>

#include "WFMWebKit/WFMWebViewContainer.h"
#include "plat/ViewController.h"

namespace {

std::string nextCallbackID(const plat::BridgeCallContext& context) {
    static std::atomic<std::uint64_t> counter{0};
    return std::to_string(context.pageIdentifier) + "." + std::to_string(++counter);
}

}  // namespace

WFMNativeContext::WFMNativeContext(std::weak_ptr<WFMWebViewContainer> container,
                                   std::shared_ptr<plat::BridgeResponder> responder, bool async)
    : container_(std::move(container)),
      responder_(std::move(responder)),
      async_(async),
      callbackID_(nextCallbackID(responder_->context())) {}

plat::Value WFMNativeContext::getContextObjectWithKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.get(key);
}

void WFMNativeContext::setContextObject(const plat::Value& object, const std::string& key) {
    if (object.isNil() || key.empty()) return;
    std::lock_guard lock(mutex_);
    values_.set(key, object);
}

void WFMNativeContext::setContextObjects(const plat::Dictionary& objects) {
    for (const auto& [key, value] : objects) setContextObject(value, key);
}

void WFMNativeContext::success(const plat::Value& result) { responder_->success(result); }

void WFMNativeContext::fail(const plat::Value& result) { responder_->fail(result); }

void WFMNativeContext::notify(const plat::Dictionary& info) { responder_->notify(plat::Value(info)); }

plat::Value WFMNativeContext::errorDictionaryWithMessage(const std::optional<std::string>& message,
                                                         const std::optional<std::string>& recoverySuggestion) const {
    if (!message || !recoverySuggestion) return plat::Value();
    return plat::Value::dictionary(
        {{"message", *message}, {"recoverySuggestion", *recoverySuggestion}, {"result", false}});
}

plat::Value WFMNativeContext::handleFailWithMessage(const std::optional<std::string>& message,
                                                    const std::optional<std::string>& recoverySuggestion) {
    plat::Value answer = errorDictionaryWithMessage(message, recoverySuggestion);
    if (async_ && !answer.isNil()) fail(answer);
    return answer;
}

plat::Value WFMNativeContext::handleSuccessResult(const plat::Value& result) {
    // A dictionary (or nothing) gets "result": true unless it has one; any
    // other value (a text, a list) is the page's answer as it is.
    plat::Value value = result;
    if (result.isNil() || result.isDictionary()) {
        plat::Dictionary answer = result.isDictionary() ? result.asDictionary() : plat::Dictionary();
        if (!answer.contains("result")) answer.set("result", true);
        value = plat::Value(std::move(answer));
    }
    if (async_) success(value);
    return value;
}

std::shared_ptr<plat::Object> WFMNativeContext::viewController() const {
    auto container = container_.lock();
    if (!container) return nullptr;
    return container->viewController();
}

std::shared_ptr<plat::Object> WFMNativeContext::container() const { return container_.lock(); }
