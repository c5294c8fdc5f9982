#include "IMSDK/src/IMEnvironment/IMSettings.h"

#include <mutex>
#include <optional>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

namespace {

std::mutex& settingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<plat::Value>& cachedDocument() {
  static std::optional<plat::Value> document;
  return document;
}

plat::Value readDocument() {
  const auto path = plat::nestedBundleOfMainBundle(IMSettings::kBundleName)->pathForResource(IMSettings::kFileName,
                                                                                              "json");
  if (path) {
    auto text = plat::FileManager::readTextFile(*path);
    if (text.ok()) {
      auto parsed = plat::Json::parse(*text);
      if (parsed && parsed->isDictionary()) return *parsed;
    }
  }
  MUPLogWarn("messaging settings not read: %@.json", std::string(IMSettings::kFileName));
  return plat::Value(plat::Dictionary{});
}

}  // namespace

plat::Value IMSettings::document() {
  std::lock_guard lock(settingsMutex());
  auto& cached = cachedDocument();
  if (!cached) cached = readDocument();
  return *cached;
}

void IMSettings::resetForTesting() {
  std::lock_guard lock(settingsMutex());
  cachedDocument().reset();
}
