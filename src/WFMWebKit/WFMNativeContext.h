#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWNativeContextProtocol.h"
#include "plat/WebBridge.h"

class WFMWebViewContainer;

// The context of one bridge call of a page: the page's screen and web
// container, values the framework adds before the bridge operation runs
// ("component_id", "data_path"), the page's trust decision, and the ways back
// to the page's callbacks.
//
// Every answer reaches the page as a value handed to its script engine
// (through the platform's bridge responder); nothing is written into script
// text. A success or failure ends the call; later answers are dropped.
//
// Thread safety: context values are guarded by a mutex; answers may be given
// from any thread.
class WFMNativeContext : public plat::Object, public TDWNativeContextProtocol {
public:
    WFMNativeContext(std::weak_ptr<WFMWebViewContainer> container, std::shared_ptr<plat::BridgeResponder> responder,
                     bool async);

    std::string className() const override { return "WFMNativeContext"; }

    plat::Value getContextObjectWithKey(const std::string& key) const override;
    void setContextObject(const plat::Value& object, const std::string& key) override;
    void setContextObjects(const plat::Dictionary& objects) override;

    void success(const plat::Value& result) override;
    void fail(const plat::Value& result) override;
    void notify(const plat::Dictionary& info) override;

    plat::Value handleFailWithMessage(const std::optional<std::string>& message,
                                      const std::optional<std::string>& recoverySuggestion) override;
    plat::Value handleSuccessResult(const plat::Value& result) override;
    plat::Value errorDictionaryWithMessage(const std::optional<std::string>& message,
                                           const std::optional<std::string>& recoverySuggestion) const override;

    bool isAsync() const override { return async_; }
    // "<page identifier>.<call number>", distinct for every call of a process.
    std::string callbackID() const override { return callbackID_; }
    std::shared_ptr<plat::Object> viewController() const override;
    std::shared_ptr<plat::Object> container() const override;
    bool isTrustedPage() const override { return responder_->context().trusted; }

    // The calling page and operation.
    const plat::BridgeCallContext& callContext() const { return responder_->context(); }
    // The address of the calling page (as it was when the call was made).
    const std::string& pageURL() const { return responder_->context().pageURL; }

private:
    std::weak_ptr<WFMWebViewContainer> container_;
    std::shared_ptr<plat::BridgeResponder> responder_;
    const bool async_;
    const std::string callbackID_;
    mutable std::mutex mutex_;
    plat::Dictionary values_;  // guarded by mutex_
};
