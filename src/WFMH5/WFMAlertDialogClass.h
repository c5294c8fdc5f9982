#pragma once

#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWNativeContextProtocol.h"
#include "plat/Object.h"
#include "plat/Value.h"

// The alert dialog offered to web pages, as the main container provides it:
// a dialog class (an object standing for the class: it makes dialogs,
// actions and action handlers), the dialog, its actions and their handlers.
//
// The page's answer comes from the handler when the user taps an action:
// success {"action": title}, or a failure "no action title" for an action
// without a title (WFMAlertActionHandler).
//
// Dialogs are shown on the main thread only.
class WFMAlertActionHandleProtocol : public plat::Object {
public:
    // Answers the page of `context` for the tapped action `title`.
    virtual void handleAction(const std::shared_ptr<TDWNativeContextProtocol>& context,
                              const std::optional<std::string>& title) = 0;
};

class WFMAlertActionProtocol : public plat::Object {
public:
    virtual const std::optional<std::string>& title() const = 0;
    virtual const std::shared_ptr<WFMAlertActionHandleProtocol>& handler() const = 0;
};

class WFMAlertProtocol : public plat::Object {
public:
    virtual void addAction(const std::shared_ptr<WFMAlertActionProtocol>& action) = 0;
    // The dialog's own action, used when a page names no actions.
    virtual void addDefaultAction() = 0;
    // `info` holds the call's native context under "context". Main thread.
    virtual void show(const plat::Dictionary& info) = 0;
};

class WFMAlertDialogClass : public plat::Object {
public:
    virtual std::shared_ptr<WFMAlertProtocol> create(const std::optional<std::string>& title,
                                                     const std::optional<std::string>& message) = 0;
    virtual std::shared_ptr<WFMAlertActionProtocol> action(const std::optional<std::string>& title,
                                                           std::shared_ptr<WFMAlertActionHandleProtocol> handler) = 0;
    virtual std::shared_ptr<WFMAlertActionHandleProtocol> handler() = 0;
};

// The handler the main container's dialogs use: success {"action": title},
// or "no action title" (with an empty recovery suggestion) without a title.
class WFMAlertActionHandler : public WFMAlertActionHandleProtocol {
public:
    static constexpr const char* kNoTitleMessage = "no action title";
    std::string className() const override { return "WFMAlertActionHandler"; }
    void handleAction(const std::shared_ptr<TDWNativeContextProtocol>& context,
                      const std::optional<std::string>& title) override {
        if (!context) return;
        if (!title) {
            context->handleFailWithMessage(kNoTitleMessage, std::string());
            return;
        }
        context->handleSuccessResult(plat::Value::dictionary({{"action", *title}}));
    }
};
