#include "UCSDK/UCSettings.h"

#include <mutex>
#include <optional>

#include "MUPFoundationProfiler/MUPLog.h"
#include "UCSDK/UCDaoHelper.h"
#include "plat/Exception.h"

namespace {

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<plat::Value>& cachedDocument() {
  static std::optional<plat::Value> document;
  return document;
}

}  // namespace

plat::Value UCSettings::document() {
  std::lock_guard lock(settingsMutex());
  auto& cached = cachedDocument();
  if (!cached) {
    try {
      plat::Value read = UCDaoHelper::fillToJsonDic(kFileName);
      cached = read.isDictionary() ? read : plat::Value(plat::Dictionary{});
    } catch (const plat::Exception& e) {
      MUPLogWarn("user centre settings not read: %@", e.reason());
      cached = plat::Value(plat::Dictionary{});
    }
  }
  return *cached;
}

void UCSettings::resetForTesting() {
  std::lock_guard lock(settingsMutex());
  cachedDocument().reset();
}
