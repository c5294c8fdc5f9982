#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"
#include "plat/URL.h"

class WFMMenuItem;
class WFMPureWebViewController;

// Carries out a menu item for a page: its click handler, else its handler,
// else its click event, triggered synchronously through the framework with
// the page's address, title, icons and (on request) document model; the
// first answer's "result" decides whether the action counts as done.
//
// Main thread only.
class WFMMenuItemOperation : public plat::Object {
public:
    static constexpr const char* kMissingTargetMessage = "URL 或 WebViewController 为 nil，不执行操作";
    static constexpr const char* kDocumentModelScript = "scanDocumentModel();";
    static constexpr const char* kFaviconsScript = "FaviconsInstance.getAll();";

    static std::shared_ptr<WFMMenuItemOperation> operationWithMenuItem(std::shared_ptr<WFMMenuItem> item) {
        return initWithMenuItem(std::move(item));
    }
    static std::shared_ptr<WFMMenuItemOperation> initWithMenuItem(std::shared_ptr<WFMMenuItem> item) {
        auto operation = std::make_shared<WFMMenuItemOperation>();
        operation->item_ = std::move(item);
        return operation;
    }

    std::string className() const override { return "WFMMenuItemOperation"; }

    const std::shared_ptr<WFMMenuItem>& item() const { return item_; }
    // Whether the action was done.
    bool processWithURL(const std::optional<plat::URL>& url, const std::shared_ptr<WFMPureWebViewController>& screen);

private:
    std::shared_ptr<WFMMenuItem> item_;
};
