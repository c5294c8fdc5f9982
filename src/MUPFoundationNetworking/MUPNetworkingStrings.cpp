#include "MUPFoundationNetworking/MUPNetworkingStrings.h"

#include <mutex>

namespace {
std::mutex& providerMutex() {
  static std::mutex m;
  return m;
}
std::function<std::optional<std::string>(const std::string&)>& provider() {
  static std::function<std::optional<std::string>(const std::string&)> p;
  return p;
}
}  // namespace

std::string MUPNetworkingString(const std::string& key) {
  std::function<std::optional<std::string>(const std::string&)> lookup;
  {
    std::lock_guard<std::mutex> lock(providerMutex());
    lookup = provider();
  }
  if (lookup)
    if (auto text = lookup(key)) return *text;
  return key;
}

void MUPNetworkingSetStringProvider(std::function<std::optional<std::string>(const std::string&)> p) {
  std::lock_guard<std::mutex> lock(providerMutex());
  provider() = std::move(p);
}
