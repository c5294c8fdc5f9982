#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWBridgeAnswers.h"
#include "TDWDataLayer/TDWJSBaseExport.h"
#include "plat/WebBridge.h"

namespace plat {
class DispatchQueue;
}
class WFMWebViewContainer;

// Makes a bridge object's exported operations callable from pages.
//
// Each call gets a WFMNativeContext. Only trusted pages get the object; a
// call that still carries no trust (the page changed its trust under a kept
// reference) is refused before anything else happens: the page receives
// {"message", "recoverySuggestion", "result": false} (as the synchronous
// answer, and through its failure callback for an asynchronous operation),
// and neither the invoke dispatcher nor the operation is asked. For a trusted
// page the invoke dispatcher sees the context first, then the operation runs:
// a synchronous one on the web view's thread, answering with its return
// value; an asynchronous one on the bridge's own serial task queue, answering
// through the context.
//
// Thread safety: call() runs on the web view's thread; the task queue runs
// asynchronous operations one at a time.
class WFMJSExportBridge : public plat::WebBridge {
public:
    // The data layer's refusal, so every bridge refuses alike.
    static constexpr const char* kUntrustedMessage = TDWBridgeUntrustedMessage;
    static constexpr const char* kUntrustedSuggestion = TDWBridgeUntrustedSuggestion;

    WFMJSExportBridge(std::string name, std::shared_ptr<TDWJSBaseExport> exported,
                      std::weak_ptr<WFMWebViewContainer> container);

    const std::string& name() const { return name_; }
    const std::shared_ptr<TDWJSBaseExport>& exported() const { return exported_; }
    void setContainer(std::weak_ptr<WFMWebViewContainer> container) { container_ = std::move(container); }

    std::vector<std::string> operationNames() const override { return exported_->exportedOperationNames(); }
    plat::Value call(const std::string& operation, const plat::Value& param,
                     const std::shared_ptr<plat::BridgeResponder>& responder) override;

private:
    const std::string name_;
    const std::shared_ptr<TDWJSBaseExport> exported_;
    std::weak_ptr<WFMWebViewContainer> container_;
    const std::shared_ptr<plat::DispatchQueue> taskQueue_;
};
