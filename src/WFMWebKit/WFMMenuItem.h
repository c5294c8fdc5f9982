#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"
#include "plat/URL.h"

namespace plat {
class Image;
class ViewController;
}  // namespace plat

// A command a component offers to every web page screen: shown in the menu
// sheet or as an extra bar button. Carried out by its click handler, its
// handler, or else its click event (see WFMMenuItemOperation).
//
// Main thread only.
class WFMMenuItem : public plat::Object {
public:
    enum Category : std::int64_t { CategoryAction = 0, CategoryShare = 1 };

    using Verifier = std::function<bool(const plat::URL& url)>;
    using VisibleVerifier =
        std::function<bool(const std::shared_ptr<plat::ViewController>& screen, const plat::URL& url)>;
    using Handler = std::function<bool(const plat::URL& url)>;
    using ClickHandler = std::function<bool(const std::shared_ptr<plat::ViewController>& screen, const plat::URL& url)>;

    static std::shared_ptr<WFMMenuItem> make() { return std::make_shared<WFMMenuItem>(); }

    std::string className() const override { return "WFMMenuItem"; }

    // "share" gives the share category; "action", any other text and none
    // the action category.
    void setCategoryWithString(const std::optional<std::string>& type) {
        category_ = type && *type == "share" ? CategoryShare : CategoryAction;
    }

    const std::string& identity() const { return identity_; }
    void setIdentity(std::string identity) { identity_ = std::move(identity); }
    std::int64_t category() const { return category_; }
    void setCategory(std::int64_t category) { category_ = category; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<plat::Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<plat::Image> icon) { icon_ = std::move(icon); }
    const std::optional<std::string>& visibleVerifierEventName() const { return visibleVerifierEventName_; }
    void setVisibleVerifierEventName(std::optional<std::string> name) { visibleVerifierEventName_ = std::move(name); }
    const std::optional<std::string>& clickEventName() const { return clickEventName_; }
    void setClickEventName(std::optional<std::string> name) { clickEventName_ = std::move(name); }
    bool parameterType() const { return parameterType_; }
    void setParameterType(bool full) { parameterType_ = full; }
    const std::optional<std::string>& extendMessage() const { return extendMessage_; }
    void setExtendMessage(std::optional<std::string> message) { extendMessage_ = std::move(message); }
    const Verifier& verifier() const { return verifier_; }
    void setVerifier(Verifier verifier) { verifier_ = std::move(verifier); }
    const VisibleVerifier& visibleVerifier() const { return visibleVerifier_; }
    void setVisibleVerifier(VisibleVerifier verifier) { visibleVerifier_ = std::move(verifier); }
    const Handler& handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const ClickHandler& clickHandler() const { return clickHandler_; }
    void setClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }

private:
    std::string identity_;
    std::int64_t category_ = CategoryAction;
    std::string title_;
    std::shared_ptr<plat::Image> icon_;
    std::optional<std::string> visibleVerifierEventName_;
    std::optional<std::string> clickEventName_;
    bool parameterType_ = false;
    std::optional<std::string> extendMessage_;
    Verifier verifier_;
    VisibleVerifier visibleVerifier_;
    Handler handler_;
    ClickHandler clickHandler_;
};
