#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/Object.h"
#include "plat/Value.h"

// What a protocol handler answers for a page request: the page's screen and
// extra values for the caller.
//
// Thread safety: none; a short-lived value used by one thread at a time.
class WFMPageWrapper : public plat::Object {
public:
    static std::shared_ptr<WFMPageWrapper> initWithController(std::shared_ptr<plat::Object> controller);

    const std::shared_ptr<plat::Object>& getController() const { return controller_; }
    const std::shared_ptr<plat::Object>& controller() const { return controller_; }
    void setController(std::shared_ptr<plat::Object> controller) { controller_ = std::move(controller); }

    // A nil value is stored as the empty string.
    void setParam(const std::string& key, const plat::Value& value);
    const plat::Value& getParam(std::string_view key) const { return params_.get(key); }
    // Replaces the contents.
    void setParam(const plat::Dictionary& params) { params_ = params; }
    const plat::Dictionary& getParam() const { return params_; }
    plat::Dictionary& params() { return params_; }

private:
    WFMPageWrapper() = default;

    std::shared_ptr<plat::Object> controller_;
    plat::Dictionary params_;
};
