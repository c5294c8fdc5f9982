#include "WFMWebKit/WFMJSExportBridge.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWInvokeDelegate.h"
#include "WFMWebKit/WFMNativeContext.h"
#include "plat/DispatchQueue.h"

WFMJSExportBridge::WFMJSExportBridge(std::string name, std::shared_ptr<TDWJSBaseExport> exported,
                                     std::weak_ptr<WFMWebViewContainer> container)
    : name_(std::move(name)),
      exported_(std::move(exported)),
      container_(std::move(container)),
      taskQueue_(plat::DispatchQueue::makeSerial("wfm.jsbridge." + name_)) {}

plat::Value WFMJSExportBridge::call(const std::string& operation, const plat::Value& param,
                                    const std::shared_ptr<plat::BridgeResponder>& responder) {
    auto kind = exported_->callKindOfOperation(operation);
    if (!kind) return plat::Value();
    const bool async = *kind == TDWJSBaseExport::CallKind::Asynchronous;
    auto context = std::make_shared<WFMNativeContext>(container_, responder, async);

    if (!context->isTrustedPage()) {
        MUPLogWarn("bridge %@.%@ refused for the page %@", name_, operation, context->pageURL());
        return context->handleFailWithMessage(kUntrustedMessage, kUntrustedSuggestion);
    }
    if (!async) {
        TDWInvokeDelegate::instance().handleInvoke(context);
        return exported_->invokeExportedOperation(operation, context, param).value_or(plat::Value());
    }
    taskQueue_->async([exported = exported_, context, operation, param] {
        TDWInvokeDelegate::instance().handleInvoke(context);
        exported->invokeExportedOperation(operation, context, param);
    });
    return plat::Value();
}
