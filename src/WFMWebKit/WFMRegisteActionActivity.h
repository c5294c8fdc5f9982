#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"
#include "plat/URL.h"
#include "plat/Value.h"

namespace plat {
class Image;
}
class WFMMenuItem;
class WFMMenuItemOperation;
class WFMPureWebViewController;

// A registered menu item as an entry of a web page's menu sheet. The sheet
// asks, in this order, whether the entry is offered for its items (the page
// title, then the page address), prepares it with them, and performs it when
// the user chooses it; the result goes to the entry's finish callback.
//
// Share items (category 1) are WFMRegisteShareActivity and stand in the
// sheet's share row; action items (category 0) in its action row.
//
// Main thread only. Holds the screen weakly.
class WFMRegisteActionActivity : public plat::Object {
public:
    enum class Category { Action, Share };
    using FinishCallback = std::function<void(bool completed)>;

    // A share entry for category 1, an action entry for 0, none otherwise.
    static std::shared_ptr<WFMRegisteActionActivity> activityWithMenuItem(std::shared_ptr<WFMMenuItem> item);

    std::string className() const override { return "WFMRegisteActionActivity"; }

    std::string activityType() const;
    std::string activityTitle() const;
    std::shared_ptr<plat::Image> activityImage() const;
    virtual Category activityCategory() const { return Category::Action; }

    bool canPerformWithActivityItems(const plat::Array& items);
    void prepareWithActivityItems(const plat::Array& items);
    // Carries out the item for the prepared address and tells the finish callback.
    bool performActivity();

    void setWebViewController(const std::shared_ptr<WFMPureWebViewController>& screen) { webViewController_ = screen; }
    std::shared_ptr<WFMPureWebViewController> webViewController() const { return webViewController_.lock(); }
    const std::optional<plat::URL>& url() const { return url_; }
    const std::shared_ptr<WFMMenuItem>& item() const { return item_; }
    const std::shared_ptr<WFMMenuItemOperation>& menuItemOperation();
    void setFinishCallback(FinishCallback callback) { finish_ = std::move(callback); }

protected:
    explicit WFMRegisteActionActivity(std::shared_ptr<WFMMenuItem> item) : item_(std::move(item)) {}

private:
    std::weak_ptr<WFMPureWebViewController> webViewController_;
    std::optional<plat::URL> url_;
    std::shared_ptr<WFMMenuItem> item_;
    std::shared_ptr<WFMMenuItemOperation> menuItemOperation_;
    FinishCallback finish_;
};

class WFMRegisteShareActivity : public WFMRegisteActionActivity {
public:
    explicit WFMRegisteShareActivity(std::shared_ptr<WFMMenuItem> item) : WFMRegisteActionActivity(std::move(item)) {}
    std::string className() const override { return "WFMRegisteShareActivity"; }
    Category activityCategory() const override { return Category::Share; }
};
