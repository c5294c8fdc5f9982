#pragma once
// The process-wide holder of the entry service and the recycle service
// (each made on first read and replaceable by another implementation) and of
// the injected session provider (none until the user centre installs one).
//
// Thread safety: reads and replacements are guarded by a mutex.

#include <memory>
#include <mutex>
#include <string>

#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSRecycleService.h"
#include "ContentServiceSDK/CSSessionProvider.h"
#include "plat/Object.h"

class CSContentServiceManager : public plat::Object {
public:
    std::string className() const override { return "CSContentServiceManager"; }
    static std::shared_ptr<CSContentServiceManager> currentManager();

    std::shared_ptr<CSDentryService> dentryService();
    void setDentryService(std::shared_ptr<CSDentryService> service);
    std::shared_ptr<CSRecycleService> recycleService();
    void setRecycleService(std::shared_ptr<CSRecycleService> service);
    /// The installed session provider, or null.
    std::shared_ptr<CSSessionProvider> sessionProvider();
    /// Installs (or, with null, removes) the session provider.
    void setSessionProvider(std::shared_ptr<CSSessionProvider> provider);

private:
    std::mutex mutex_;
    std::shared_ptr<CSDentryService> dentryService_;
    std::shared_ptr<CSRecycleService> recycleService_;
    std::shared_ptr<CSSessionProvider> sessionProvider_;
};
