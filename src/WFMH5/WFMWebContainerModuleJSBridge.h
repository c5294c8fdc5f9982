#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "TDWDataLayer/TDWWebViewContainerListenerProtocol.h"
#include "WFMH5/WFMJsModuleInjectProtocol.h"
#include "WFMH5/WFMPhotoViewer.h"
#include "plat/Object.h"

// Turns a pull-to-refresh of a page's container into a notification of the
// page (an empty dictionary to the page's listening callback).
class WFMWebViewContainerListener : public plat::Object, public TDWWebViewContainerListenerProtocol {
public:
    std::string className() const override { return "WFMWebViewContainerListener"; }
    void onRefresh() override;
    void setContext(std::shared_ptr<TDWNativeContextProtocol> context);
    std::shared_ptr<TDWNativeContextProtocol> context() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<TDWNativeContextProtocol> context_;  // guarded by mutex_
};

// The module "webcontainer": pull-to-refresh of the page's container and the
// photo viewer. One instance serves every page; it keeps one refresh
// listener, whose context is that of the page that asked last, and the photo
// viewer opened last with its page's context.
//
// Operations run on the thread of the call and touch screens only on the
// main queue. The kept context and viewer are guarded by a mutex.
class WFMWebContainerModuleJSBridge : public plat::Object,
                                      public TDWJSSyncExport,
                                      public WFMJsModuleInjectProtocol,
                                      public WFMPhotoViewerActionDelegate {
public:
    static constexpr const char* kEntryName = "webcontainer";

    static const std::shared_ptr<WFMWebContainerModuleJSBridge>& shared();
    WFMWebContainerModuleJSBridge();

    std::string className() const override { return "WFMWebContainerModuleJSBridge"; }
    std::optional<std::string> getEntryName() const override { return std::string(kEntryName); }

    using Context = std::shared_ptr<TDWNativeContextProtocol>;
    void setWebViewContainerRefreshEnable(const Context& context, const plat::Value& param);
    void setWebViewContainerRefreshListener(const Context& context, const plat::Value& param);
    void stopWebViewContainerRefresh(const Context& context, const plat::Value& param);
    void showWebImageViewer(const Context& context, const plat::Value& param);

    void closeMUIMultiPhotoController(WFMPhotoViewer& viewer) override;
    void singleClickForMUIMultiPhotoController(WFMPhotoViewer& viewer) override;
    void longPressForMUIMultiPhotoController(WFMPhotoViewer& viewer) override;

    std::shared_ptr<WFMWebViewContainerListener> listener();
    std::shared_ptr<WFMPhotoViewer> multiPhotoController() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<WFMPhotoViewer> multiPhotoController_;   // guarded by mutex_
    std::shared_ptr<TDWNativeContextProtocol> context_;      // guarded by mutex_
    std::shared_ptr<WFMWebViewContainerListener> listener_;  // guarded by mutex_
};
