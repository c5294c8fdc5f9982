#pragma once
// The process-wide holder of the entry service and the recycle service;
// each is made on first read and may be replaced by another implementation.
//
// Thread safety: reads and replacements are guarded by a mutex.

#include <memory>
#include <mutex>
#include <string>

#include "ContentServiceSDK/CSDentryService.h"
#include "ContentServiceSDK/CSRecycleService.h"
#include "plat/Object.h"

class CSContentServiceManager : public plat::Object {
 public:
  std::string className() const override { return "CSContentServiceManager"; }
  static std::shared_ptr<CSContentServiceManager> currentManager();

  std::shared_ptr<CSDentryService> dentryService();
  void setDentryService(std::shared_ptr<CSDentryService> service);
  std::shared_ptr<CSRecycleService> recycleService();
  void setRecycleService(std::shared_ptr<CSRecycleService> service);

 private:
  std::mutex mutex_;
  std::shared_ptr<CSDentryService> dentryService_;
  std::shared_ptr<CSRecycleService> recycleService_;
};
